/*
 * Checks the text format of touch scripts, where each event line gives a frame, a phase, a touch
 * id and a point. Good text is compared with the parsed events field by field. Bad text goes
 * through errorOf, and the tests look for a telling fragment in the message. The rules covered
 * span lines as well as single ones: frames may not go backwards, and a touch must begin before it
 * moves or ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/sdl/TouchScript.h"
#include "tests/support/TempDir.h"

using eng::ScriptedTouch;
using eng::TouchEvent;
using eng::TouchScriptError;

namespace {
// Returns the parser's message, or an empty string when the text is accepted. A search for any
// fragment then finds nothing, so wrongly accepted text fails the test.
std::string errorOf(const std::string& text) {
    try {
        eng::parseTouchScript(text, "taps.txt");
    } catch (const TouchScriptError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(TouchScript, ParsesEventsCommentsAndBlankLines) {
    const std::string text =
        "# a swipe\n"
        "\n"
        "10 began 0 100 600\n"
        "  11   moved 0 140.5 640   # half a pixel\n"
        "12 ended 0 180 680\r\n"
        "30 began 1 600 100\n"
        "30 began 2 10 20\n"
        "31 cancelled 1 600 100\n"
        "31 ended 2 10 20\n";
    const std::vector<ScriptedTouch> s = eng::parseTouchScript(text, "taps.txt");
    // Nine lines give seven events, as the comment line and the blank line produce none.
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[0].frame, 10);
    EXPECT_EQ(s[0].phase, TouchEvent::Phase::Began);
    EXPECT_EQ(s[0].id, 0);
    EXPECT_FLOAT_EQ(s[0].point.x, 100);
    EXPECT_FLOAT_EQ(s[0].point.y, 600);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[1].phase, TouchEvent::Phase::Moved);
    EXPECT_FLOAT_EQ(s[1].point.x, 140.5f);
    EXPECT_EQ(s[2].phase, TouchEvent::Phase::Ended);
    EXPECT_EQ(s[4].id, 2);
    EXPECT_EQ(s[5].phase, TouchEvent::Phase::Cancelled);
    EXPECT_TRUE(eng::parseTouchScript("# nothing\n\n", "x").empty());
}

TEST(TouchScript, MalformedLinesNameTheFileAndLine) {
    EXPECT_NE(errorOf("1 began 0 1 1\n2 ended 0 1\n").find("taps.txt:2:"), std::string::npos);
    EXPECT_NE(errorOf("1 began 0 1 1 extra\n").find("taps.txt:1:"), std::string::npos);
    EXPECT_NE(errorOf("1 pressed 0 1 1\n").find("unknown phase"), std::string::npos);
    EXPECT_NE(errorOf("0 began 0 1 1\n").find("taps.txt:1:"), std::string::npos);  // frames start at 1
    EXPECT_NE(errorOf("x began 0 1 1\n").find("taps.txt:1:"), std::string::npos);
    EXPECT_NE(errorOf("1 began -1 1 1\n").find("touch id"), std::string::npos);
    EXPECT_NE(errorOf("1 began 0 1 abc\n").find("numbers"), std::string::npos);
    // C's own number parsing accepts "nan", so this case is separate from plain letters like
    // "abc".
    EXPECT_NE(errorOf("1 began 0 1 nan\n").find("numbers"), std::string::npos);
    EXPECT_NE(errorOf("5 began 0 1 1\n4 ended 0 1 1\n").find("taps.txt:2:"), std::string::npos);  // back in time
    EXPECT_NE(errorOf("1 began 0 1 1\n2 began 0 1 1\n").find("already down"), std::string::npos);
    EXPECT_NE(errorOf("# c\n1 moved 3 1 1\n").find("taps.txt:2:"), std::string::npos);  // never began
    EXPECT_NE(errorOf("1 began 0 1 1\n2 ended 0 1 1\n3 ended 0 1 1\n").find("taps.txt:3:"), std::string::npos);
}

TEST(TouchScript, LoadsAFileAndReportsAMissingOne) {
    const fwtest::TempDir temp("touch-script");
    const std::string path = temp.file("taps.txt");
    {
        // The inner block closes the stream, so the text is on disk before it is loaded.
        std::ofstream f(path);
        f << "3 began 0 5 6\n4 ended 0 5 6\n";
    }
    EXPECT_EQ(eng::loadTouchScript(path).size(), 2u);
    std::remove(path.c_str());
    try {
        eng::loadTouchScript(path);
        // Reached only if nothing was thrown, so a missing file cannot pass as an empty script.
        FAIL() << "a missing script must be an error";
    } catch (const TouchScriptError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
}
