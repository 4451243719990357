// Asset lookup, property lists and textual points.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "platform/FileUtils.h"

using namespace eng;

namespace {

// Checks how asset names become paths, how plist text becomes a tree of Value nodes, and how
// strings such as "{1,2}" become points. The fixture builds a temporary asset folder and makes it
// the search path of the shared FileUtils::instance(), so a test writes its files through
// engine.assets and then asks for them by bare name. Parsing and point conversion are separate
// steps: a plist keeps a point as plain text until pointFromString is called on it. Bad input is
// expected to end in a FileError whose message names the source.
class FileUtilsTest : public ::testing::Test {
protected:
    // This is the whole fixture state, not the eng::Engine inside it; the folder that tests write
    // to is engine.assets.
    fwtest::EngineFixtureState engine;
};

// Nests dictionaries and arrays as deep as a polygon's list of points, and mixes integer, real,
// string and boolean leaves. The coordinates are strings here, so they need pointFromString after
// parsing.
const char* kShapes = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>1</integer>
        <key>ptm_ratio</key><real>32.0</real>
    </dict>
    <key>bodies</key>
    <dict>
        <key>ball</key>
        <dict>
            <key>anchorpoint</key><string>{ 0.5, 0.5 }</string>
            <key>fixtures</key>
            <array>
                <dict>
                    <key>density</key><real>2</real>
                    <key>isSensor</key><false/>
                    <key>restitution</key><real>0.25</real>
                    <key>fixture_type</key><string>POLYGON</string>
                    <key>polygons</key>
                    <array>
                        <array><string>{-1.5,2}</string><string>{3,-4.25}</string><string>{0,0}</string></array>
                    </array>
                </dict>
            </array>
            <key>visible</key><true/>
        </dict>
    </dict>
</dict>
</plist>
)";

}  // namespace

TEST_F(FileUtilsTest, FindsAssetsThroughTheSearchPath) {
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("ball.png"), engine.assets.file("ball.png"));
    EXPECT_TRUE(FileUtils::instance().isFileExist("ball.png"));
    // An empty result means "not found". An empty name must give it too, since joining it to a
    // search folder would name the folder itself, which exists.
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("missing.png"), "");
    EXPECT_EQ(FileUtils::instance().fullPathForFilename(""), "");
    // Absolute names are looked up as given.
    EXPECT_EQ(FileUtils::instance().fullPathForFilename(engine.assets.file("ball.png")),
              engine.assets.file("ball.png"));
    // The first path that has the file wins.
    fwtest::AssetDir second;
    // The duplicate ball.png tests the order of the folders, while only-here.png proves that the
    // second folder is searched at all.
    second.picture("ball.png", 1, 1);
    second.picture("only-here.png", 1, 1);
    FileUtils::instance().addSearchPath(second.path());
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("ball.png"), engine.assets.file("ball.png"));
    EXPECT_EQ(FileUtils::instance().fullPathForFilename("only-here.png"), second.file("only-here.png"));
}

TEST_F(FileUtilsTest, ParsesNestedDictionariesArraysAndScalars) {
    engine.assets.write("shapedefs.plist", kShapes);
    // Kept in a local because the references taken below reach into this tree.
    const ValueMap root = FileUtils::instance().getValueMapFromFile("shapedefs.plist");
    const Value& meta = root.at("metadata");
    // The type is checked apart from the value because asInt() also converts text: a string "1"
    // would pass the next check as well.
    EXPECT_EQ(meta["format"].type(), Value::Type::Int);
    EXPECT_EQ(meta["format"].asInt(), 1);
    EXPECT_EQ(meta["ptm_ratio"].type(), Value::Type::Float);
    EXPECT_FLOAT_EQ(meta["ptm_ratio"].asFloat(), 32.0f);
    const Value& ball = root.at("bodies")["ball"];
    EXPECT_EQ(pointFromString(ball["anchorpoint"].asString()), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(ball["visible"].asBool());
    const ValueVector& fixtures = ball["fixtures"].asValueVector();
    // Must be an ASSERT, since the next line indexes element 0 and would read past the end of an
    // empty array.
    ASSERT_EQ(fixtures.size(), 1u);
    const Value& f = fixtures[0];
    EXPECT_FLOAT_EQ(f["density"].asFloat(), 2.0f);
    EXPECT_FALSE(f["isSensor"].asBool());
    EXPECT_EQ(f["isSensor"].type(), Value::Type::Bool);
    EXPECT_EQ(f["fixture_type"].asString(), "POLYGON");
    const ValueVector& polygon = f["polygons"].asValueVector().at(0).asValueVector();
    ASSERT_EQ(polygon.size(), 3u);
    EXPECT_EQ(pointFromString(polygon[1].asString()), Vec2(3, -4.25f));
    // Absent keys and wrong kinds give null and empty containers, not errors.
    EXPECT_TRUE(ball["nothing"].isNull());
    // "visible" holds a boolean, so asking it for an array is the wrong-kind case.
    EXPECT_TRUE(ball["visible"].asValueVector().empty());
    EXPECT_FALSE(ball.has("nothing"));
}

TEST_F(FileUtilsTest, ValueConversions) {
    EXPECT_EQ(Value("12").asInt(), 12);
    EXPECT_FLOAT_EQ(Value("0.5").asFloat(), 0.5f);
    EXPECT_TRUE(Value("true").asBool());
    EXPECT_FALSE(Value("false").asBool());
    EXPECT_TRUE(Value(3).asBool());
    // The fraction is cut off, not rounded: 2.75 gives 2, not 3.
    EXPECT_EQ(Value(2.75).asInt(), 2);
    EXPECT_EQ(Value(7).asString(), "7");
    EXPECT_EQ(Value(0.25).asString(), "0.25");
    EXPECT_EQ(Value(true).asString(), "true");
    // Converting a Value is lenient and falls back to 0, unlike an <integer> element in a plist,
    // where "12abc" is an error.
    EXPECT_EQ(Value("abc").asInt(), 0);
    EXPECT_EQ(Value().asString(), "");
}

TEST_F(FileUtilsTest, MalformedFilesRaiseAnErrorNamingTheFile) {
    // The cases cover broken structure, a root that is not a dictionary, unpaired keys and values,
    // an unknown element, and numbers that are incomplete, not finite or too large. 1e400, for
    // instance, is well written but exceeds the largest double, about 1.8e308.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"truncated.plist", "<plist><dict><key>a</key><integer>1</integer>"},
        {"notxml.plist", "this is not xml at all"},
        {"empty.plist", ""},
        {"rootarray.plist", "<plist><array><string>x</string></array></plist>"},
        {"keyless.plist", "<plist><dict><string>x</string></dict></plist>"},
        {"valueless.plist", "<plist><dict><key>a</key></dict></plist>"},
        {"twokeys.plist", "<plist><dict><key>a</key><key>b</key><string>x</string></dict></plist>"},
        {"badint.plist", "<plist><dict><key>a</key><integer>12abc</integer></dict></plist>"},
        {"badreal.plist", "<plist><dict><key>a</key><real>x</real></dict></plist>"},
        {"unknown.plist", "<plist><dict><key>a</key><blob/></dict></plist>"},
        {"nan.plist", "<plist><dict><key>a</key><real>nan</real></dict></plist>"},
        {"inf.plist", "<plist><dict><key>a</key><real>-inf</real></dict></plist>"},
        {"huge.plist", "<plist><dict><key>a</key><real>1e400</real></dict></plist>"},
    };
    for (const auto& [name, content] : bad) {
        engine.assets.write(name, content);
        try {
            FileUtils::instance().getValueMapFromFile(name);
            // Reached only when nothing was thrown. An exception other than FileError is not
            // caught here and fails the test as well.
            ADD_FAILURE() << name << " was accepted";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    try {
        FileUtils::instance().getValueMapFromFile("absent.plist");
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.plist"), std::string::npos);
    }
}

TEST_F(FileUtilsTest, ParsesInMemoryDocuments) {
    // A bare <dict> without the <plist> wrapper is accepted, and so are spaces around the number.
    const ValueMap m = FileUtils::parsePlist("<dict><key>n</key><integer> -3 </integer></dict>", "inline");
    EXPECT_EQ(m.at("n").asInt(), -3);
    EXPECT_THROW(FileUtils::parsePlist("<dict><key>n</key>", "inline"), FileError);
}

TEST_F(FileUtilsTest, PointsFromText) {
    EXPECT_EQ(pointFromString("{1,2}"), Vec2(1, 2));
    EXPECT_EQ(pointFromString("{ -0.5 , 3.25 }"), Vec2(-0.5f, 3.25f));
    EXPECT_EQ(pointFromString("{1e1,-2E-1}"), Vec2(10, -0.2f));
    // Both braces, one comma and two plain decimal numbers are required, with nothing after them.
    // 0x10 is refused although the C number parsers read it as 16, and 1e39 because it exceeds the
    // largest float, about 3.4e38, even though a double could hold it.
    for (const char* bad : {"", "{}", "{1}", "{1,}", "{,2}", "1,2", "{1,2", "1,2}", "{1;2}", "{a,b}", "{1,2}x",
                            "{1,2,3}", "{0x10,1}", "{inf,1}", "{nan,1}", "{1e39,0}", "{0,-4e38}"}) {
        // Each bad text goes through both forms: the one that returns an empty optional and the
        // one that throws with the given file name.
        EXPECT_FALSE(tryPointFromString(bad).has_value()) << bad;
        try {
            pointFromString(bad, "shapedefs.plist");
            ADD_FAILURE() << "accepted " << bad;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("shapedefs.plist"), std::string::npos);
        }
    }
}

TEST_F(FileUtilsTest, AMalformedPointInsideAFileIsReportedWithTheFile) {
    engine.assets.write("points.plist", "<plist><dict><key>p</key><string>{1,oops}</string></dict></plist>");
    // Loading succeeds because "{1,oops}" is a valid plist string; the error appears when the text
    // is converted, so the caller has to pass the file name again.
    const ValueMap m = FileUtils::instance().getValueMapFromFile("points.plist");
    EXPECT_THROW(pointFromString(m.at("p").asString(), "points.plist"), FileError);
}
