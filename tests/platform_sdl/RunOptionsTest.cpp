/*
 * Checks how a command line becomes run options: which words are accepted, what they set, and
 * which exit code and message a refused line gives. Tests hand their words to ok() or failure(),
 * and both go through parse(), which lays the words out as argc and argv, builds a fresh option
 * table from the runner's rows plus four of its own, and runs it. Success is read from the
 * returned options and an Added record, refusal from the exit code and the captured stderr. The
 * last tests call the screenshot name functions directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/Application.h"
#include "platform/sdl/OptionTable.h"
#include "platform/sdl/RunOptions.h"

namespace {

// Owns the words and the pointers into them, so it must outlive the parse and stay in place: a
// copy's ptrs would still point at the first object's strings. ptrs holds exactly argc entries,
// with no null pointer after the last.
struct Args {
    explicit Args(std::vector<std::string> a) : words(std::move(a)) {
        // The program name goes in before any pointer is taken, because inserting at the front
        // moves the strings and may reallocate the vector. An empty word list still gives an argc
        // of 1.
        words.insert(words.begin(), "fourwalls");
        for (auto& w : words) ptrs.push_back(w.data());
    }
    int argc() const { return static_cast<int>(ptrs.size()); }
    char** argv() { return ptrs.data(); }
    std::vector<std::string> words;
    std::vector<char*> ptrs;
};

// Rows another layer adds to the runner's, as the game's entry does.
struct Added {
    // "(none)" survives only while the --report handler has not run, so a missing option can be
    // told from one given without a value.
    std::string start, report = "(none)";
    bool autoplay = false;
    int games = 0;
};

// The rows write straight into `o` and `into` by reference, so both must live until the table has
// parsed. Without an `added`, the extra rows land in a local that is thrown away.
bool parse(std::vector<std::string> words, eng::RunOptions& out, int& code, Added* added = nullptr) {
    Args a(std::move(words));
    Added scratch;
    Added& into = added ? *added : scratch;
    eng::RunOptions o;
    eng::OptionTable table;
    eng::addRunOptions(table, o);
    table.text("--start", "MODE", "start a game", into.start);
    table.flag("--autoplay", "play by itself", into.autoplay);
    // Of the two flags after the help text, the second is set here, which lets --games count as
    // the end of a headless run. In the --report row the first is set instead, making its value
    // optional. A handler returns its error message, empty when the value is accepted.
    table.add({"--games", "N", "quit after N games", false, true, [&into](const std::string& v) {
                   return eng::OptionTable::parseWholeNumber("--games", v, into.games, 1, 99);
               }});
    table.add({"--report", "FILE", "the report", true, false, [&into](const std::string& v) {
                   into.report = v;
                   return std::string();
               }});
    // `out` is replaced only on success; after an error or --help the caller's options are
    // untouched and only `code` tells the two apart.
    if (!table.parse(a.argc(), a.argv(), code)) return false;
    out = std::move(o);
    return true;
}

// `code` starts at -1, so the check for 0 also proves that a successful parse sets it. These are
// EXPECTs, so a failed parse still returns, with default options.
eng::RunOptions ok(std::vector<std::string> words, Added* added = nullptr) {
    eng::RunOptions o;
    int code = -1;
    EXPECT_TRUE(parse(std::move(words), o, code, added));
    EXPECT_EQ(code, 0);
    return o;
}

// The exit code of a refused command line; `said` must be in the message,
// which always ends with the usage line.
int failure(std::vector<std::string> words, const std::string& said = "") {
    eng::RunOptions o;
    int code = -1;
    testing::internal::CaptureStderr();
    const bool proceed = parse(std::move(words), o, code);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(proceed);
    EXPECT_NE(err.find("usage: fourwalls [options]"), std::string::npos) << err;
    EXPECT_NE(err.find(said), std::string::npos) << "wanted \"" << said << "\" in: " << err;
    return code;
}

}  // namespace

TEST(RunOptions, DefaultsArePhoneInAWindow) {
    const eng::RunOptions o = ok({});
    EXPECT_EQ(o.device.name, "phone");
    EXPECT_EQ(o.device.width, 720);
    EXPECT_EQ(o.device.height, 1280);
    EXPECT_EQ(o.device.dpi, 320);
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.frames, -1);
    EXPECT_TRUE(o.screenshotFrames.empty());
}

TEST(RunOptions, EveryProfileHasItsSizeAndDpi) {
    struct P {
        const char* name;
        int w, h, dpi;
    };
    const P expected[] = {{"small", 320, 480, 160},    {"phone", 720, 1280, 320},      {"phone-hd", 1080, 1920, 420},
                          {"tablet", 1200, 1600, 240}, {"tablet-xl", 1668, 2224, 264}, {"qhd", 1440, 2560, 560}};
    // The counts must match and every name below must be found, so a profile added to the runner
    // fails here until it gets a row.
    ASSERT_EQ(eng::deviceProfiles().size(), std::size(expected));
    for (const P& p : expected) {
        const eng::DeviceProfile* found = eng::findProfile(p.name);
        ASSERT_NE(found, nullptr) << p.name;
        EXPECT_EQ(found->width, p.w) << p.name;
        EXPECT_EQ(found->height, p.h) << p.name;
        EXPECT_EQ(found->dpi, p.dpi) << p.name;
        const eng::RunOptions o = ok({"--profile", p.name});
        EXPECT_EQ(o.device.name, p.name);
        EXPECT_EQ(o.device.width, p.w);
        EXPECT_EQ(o.device.dpi, p.dpi);
    }
    EXPECT_EQ(eng::findProfile("watch"), nullptr);
}

// An explicit size or dpi wins even when --profile comes later, and the profile fills in only what
// was not given: --size=1000x2000 before "small" keeps 1000 x 2000 and takes just the 160 dpi.
TEST(RunOptions, FreeSizeAndDpiOverrideTheProfileInAnyOrder) {
    eng::RunOptions o = ok({"--size", "800x600", "--dpi", "200"});
    EXPECT_EQ(o.device.width, 800);
    EXPECT_EQ(o.device.height, 600);
    EXPECT_EQ(o.device.dpi, 200);

    o = ok({"--size=1000x2000", "--profile", "small"});
    EXPECT_EQ(o.device.width, 1000);
    EXPECT_EQ(o.device.height, 2000);
    EXPECT_EQ(o.device.dpi, 160);  // the profile's

    o = ok({"--dpi", "480", "--profile", "tablet"});
    EXPECT_EQ(o.device.width, 1200);
    EXPECT_EQ(o.device.dpi, 480);
}

TEST(RunOptions, HeadlessFramesScreenshotsAndPaths) {
    const eng::RunOptions o = ok({"--headless", "--frames", "300", "--screenshot", "150,10,150", "--screenshot", "299",
                                  "--screenshot-pattern", "./f-%04d.png", "--touch-script", "taps.txt", "--store",
                                  "./s.db", "--assets=/opt/assets", "--ad-config", "ads.conf"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 300);
    // Frames from repeated options are merged, sorted and stripped of duplicates: 150,10,150 and
    // then 299 give 10, 150, 299.
    EXPECT_EQ(o.screenshotFrames, (std::vector<long>{10, 150, 299}));
    EXPECT_EQ(o.screenshotPattern, "./f-%04d.png");
    EXPECT_EQ(o.touchScript, "taps.txt");
    EXPECT_EQ(o.storePath, "./s.db");
    EXPECT_EQ(o.assetDir, "/opt/assets");
    EXPECT_EQ(o.adConfig, "ads.conf");
}

TEST(RunOptions, AnotherLayersRowsAreSetBesideTheRunnersOwn) {
    Added added;
    // `added` is shared by the three calls and parse() does not reset it, so each later check
    // depends on --report being given again.
    const eng::RunOptions o = ok({"--start=normal", "--headless", "--autoplay", "--games", "3", "--report"}, &added);
    EXPECT_TRUE(o.headless);  // --games ends the run: no --frames needed
    EXPECT_EQ(added.start, "normal");
    EXPECT_TRUE(added.autoplay);
    EXPECT_EQ(added.games, 3);
    EXPECT_EQ(added.report, "");
    // An optional value is taken when one follows, and not when an option does.
    ok({"--report", "out.txt", "--frames", "2"}, &added);
    EXPECT_EQ(added.report, "out.txt");
    ok({"--report", "--frames", "2"}, &added);
    EXPECT_EQ(added.report, "");
}

TEST(RunOptions, NothingElseIsAcceptedAndEachErrorNamesWhatIsWrong) {
    const struct {
        std::vector<std::string> words;
        const char* said;
    } cases[] = {
        {{"--frame", "5"}, "unknown option --frame"},
        {{"--seed", "7"}, "unknown option --seed"},  // no row of this table
        {{"--games", "0"}, "--games wants a whole number from 1 to 99, not \"0\""},
        {{"--games", "3x"}, "--games wants a whole number from 1 to 99, not \"3x\""},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--start"}, "option --start needs a value (MODE)"},
        {{"--autoplay=yes"}, "option --autoplay takes no value"},
        {{"--headless"}, "a headless run needs an end"},
        {{"--headless", "--autoplay"}, "a headless run needs an end"},
        {{"--frames", "5", "--screenshot", "3,9"}, "--screenshot 9 is past the last frame (--frames 5)"},
        {{"--size", "100000x100000"}, "at most 16384 x 16384"},
        {{"--size", "16385x100"}, "at most 16384 x 16384"},
        {{"--size", "99999999999x100"}, "at most 16384 x 16384"},
        // A folder named by hand must be there.
        {{"--store", "no-such-folder/s.db"}, "--store no-such-folder/s.db: there is no folder no-such-folder"},
        {{"--screenshot-pattern", "no-such-folder/%d.png"},
         "--screenshot-pattern no-such-folder/1.png: there is no folder no-such-folder"},
    };
    // Besides the code, each case pins the wording. The oversized 99999999999 does not fit 32
    // bits, yet must give the same range message as 16385. A pattern's folder is checked on the
    // name formatted for frame 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        EXPECT_EQ(failure(c.words, c.said), 2);
    }
    // The limits themselves are fine; a headless run that ends some other way too.
    EXPECT_EQ(ok({"--size", "16384x16384"}).device.width, 16384);
    // Frames count from 1, so with --frames 5 a screenshot of frame 5 is the last one possible;
    // frame 9 was refused above and frame 0 is refused below.
    EXPECT_EQ(ok({"--headless", "--frames", "5", "--screenshot", "5"}).frames, 5);
    EXPECT_TRUE(ok({"--headless", "--autoplay", "--games", "2"}).headless);
}

// Malformed values: a missing part, zero, a negative, trailing letters, and empty entries in a
// list ("1,,2" and "5,"). A negative --frames is refused although the field's default is -1.
TEST(RunOptions, ErrorsStopWithCodeTwo) {
    EXPECT_EQ(failure({"--profile", "watch"}), 2);
    EXPECT_EQ(failure({"--profile"}), 2);
    EXPECT_EQ(failure({"--size", "720"}), 2);
    EXPECT_EQ(failure({"--size", "0x100"}), 2);
    EXPECT_EQ(failure({"--size", "-5x100"}), 2);
    EXPECT_EQ(failure({"--size", "12ax100"}), 2);
    EXPECT_EQ(failure({"--dpi", "0"}), 2);
    EXPECT_EQ(failure({"--dpi", "lots"}), 2);
    EXPECT_EQ(failure({"--frames", "-3"}), 2);
    EXPECT_EQ(failure({"--frames", "ten"}), 2);
    EXPECT_EQ(failure({"--screenshot", "0"}), 2);
    EXPECT_EQ(failure({"--screenshot", "1,,2"}), 2);
    EXPECT_EQ(failure({"--screenshot", "5,"}), 2);
    EXPECT_EQ(failure({"--store", "--headless"}), 2);  // a value that is an option
    EXPECT_EQ(failure({"--store="}), 2);
}

TEST(RunOptions, HelpPrintsUsageAndExitsZero) {
    eng::RunOptions o;
    int code = -1;
    testing::internal::CaptureStdout();
    // --help returns false like an error but with code 0. It also wins over the rule that a
    // headless run needs an end, which --headless alone would break.
    EXPECT_FALSE(parse({"--headless", "--help"}, o, code));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    for (const char* word :
         {"--profile", "--size", "--dpi", "--headless", "--frames", "--screenshot", "--screenshot-pattern",
          "--touch-script", "--store", "--assets", "--ad-config", "tablet-xl", "1668 x 2224", "cancelled",
          "--start MODE", "--games N", "--report [FILE]", "--autoplay "})
        EXPECT_NE(out.find(word), std::string::npos) << word;
}

// The number must come out right whatever length the pattern names (%d, %u, %ld). Width and flags
// work as in printf: %-10d turns 12 into two digits and eight spaces.
TEST(RunOptions, ScreenshotNamesFormatTheFrameNumber) {
    EXPECT_EQ(eng::screenshotFileName("shot-%05ld.png", 42), "shot-00042.png");
    EXPECT_EQ(eng::screenshotFileName("f%d.png", 7), "f7.png");
    EXPECT_EQ(eng::screenshotFileName("100%%-%3u.png", 5), "100%-  5.png");
    EXPECT_EQ(eng::screenshotFileName("%-10d|", 12), "12        |");
    // The number is above the 32-bit range and already ten digits long, so a width of 10 adds no
    // zeros.
    EXPECT_EQ(eng::screenshotFileName("%010ld", 9876543210L), "9876543210");
    EXPECT_TRUE(eng::isValidScreenshotPattern("a/b/%lld.png"));
}

// Each of these would write every shot to one file, stall on a huge width, or
// leave the name to an unspecified buffer: refused, naming the pattern.
TEST(RunOptions, AScreenshotPatternNeedsOneNarrowFrameNumber) {
    // A width of 10 is accepted above and 11 is refused, so ten is the limit. "%%d" is a literal
    // percent sign followed by a letter and holds no number. Precision, the # flag, a second
    // number and non-integer conversions are refused too.
    for (const char* pattern :
         {"shot-%070ld.png", "%2000000000ld.png", "%99999999999999999999d.png", "%11d.png", "same.png", "%%d.png",
          "%d-%d.png", "%#d.png", "%.3d.png", "%s.png", "%f.png", "%", ""}) {
        SCOPED_TRACE(pattern);
        EXPECT_FALSE(eng::isValidScreenshotPattern(pattern));
        if (*pattern) {
            // The command line must apply the same rule as the direct call and quote the pattern
            // exactly as typed.
            const std::string named = "bad --screenshot-pattern \"" + std::string(pattern) + "\"";
            EXPECT_EQ(failure({"--screenshot-pattern", pattern}, named), 2);
        }
    }
}
