// The runner's command line, from words to what each layer is handed: the
// runner's options, the game's and the autoplay player's.
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "autoplay/Session.h"

namespace {

// What one parse left behind. exitCode starts at -1, which no test here expects, so a parse that
// stops without setting it fails the comparison with 0 or 2 instead of passing by luck.
struct Parsed {
    bool proceed = false;
    int exitCode = -1;
    std::string out, err;
    AppOptions options;
};

// Runs one command line through a fresh table. The words come by value because the function adds
// to them and hands out writable pointers into them. The options are filled through the table,
// which is built over p.options, and both output streams are captured for the tests to read.
Parsed Parse(std::vector<std::string> words) {
    // The program's name goes in front, as in a real argv, so {"--seed", "5"} is parsed with a
    // count of 3. This has to come before the pointers are taken: an insert moves the strings and
    // would leave earlier data() pointers dangling.
    words.insert(words.begin(), "fourwalls");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    Parsed p;
    eng::OptionTable table = AppOptionTable(p.options);
    // googletest allows one capture per stream at a time, so both must be collected again before
    // Parse returns, or the next call would abort.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    p.proceed = table.parse(static_cast<int>(argv.size()), argv.data(), p.exitCode);
    p.err = testing::internal::GetCapturedStderr();
    p.out = testing::internal::GetCapturedStdout();
    return p;
}

}  // namespace

// Each case goes through a Parse of its own, so no option carries over from one case to the next.
// The words are also gathered along the way, to be held against the table's rows at the end.
TEST(CommandLine, EveryOptionReachesItsLayerTyped) {
    using autoplay::Mode;
    const struct {
        std::vector<std::string> words;
        std::function<void(const AppOptions&)> expect;
    } cases[] = {
        {{"--profile", "tablet"}, [](const AppOptions& o) { EXPECT_EQ(o.run.device.width, 1200); }},
        {{"--size", "800x600", "--dpi=200"},
         [](const AppOptions& o) {
             // A --size has no profile behind it, so the device is called "custom" and takes its
             // measures from the words.
             EXPECT_EQ(o.run.device.name, "custom");
             EXPECT_EQ(o.run.device.height, 600);
             EXPECT_EQ(o.run.device.dpi, 200);
         }},
        {{"--headless", "--frames", "30", "--screenshot", "30,5", "--screenshot-pattern", "f-%03d.png",
          "--contact-sheet", "sheet.png"},
         [](const AppOptions& o) {
             EXPECT_TRUE(o.run.headless);
             EXPECT_EQ(o.run.frames, 30);
             // The frames are given as 30,5 and come out ascending.
             EXPECT_EQ(o.run.screenshotFrames, (std::vector<long>{5, 30}));
             EXPECT_EQ(o.run.screenshotPattern, "f-%03d.png");
             EXPECT_EQ(o.run.contactSheet, "sheet.png");
         }},
        {{"--touch-script", "taps.txt", "--store", "s.db", "--assets", "a", "--ad-config", "ads.conf"},
         [](const AppOptions& o) {
             EXPECT_EQ(o.run.touchScript, "taps.txt");
             EXPECT_EQ(o.run.storePath, "s.db");
             EXPECT_EQ(o.run.assetDir, "a");
             EXPECT_EQ(o.run.adConfig, "ads.conf");
         }},
        {{"--start", "extreme", "--verbose", "--colour-assist", "--mute"},
         [](const AppOptions& o) {
             EXPECT_EQ(o.game.startExtreme, std::optional<bool>(true));
             // Classic has a flag of its own, apart from the optional startExtreme: "extreme"
             // fills the optional and leaves the flag down, "classic" raises the flag and leaves
             // the optional empty.
             EXPECT_FALSE(o.game.startClassic);
             EXPECT_TRUE(o.game.verbose);
             EXPECT_TRUE(o.game.colourAssist);
             EXPECT_TRUE(o.game.mute);
         }},
        // A replay plays on a store in memory, never the player's.
        {{"--headless", "--replay", "r.txt", "--record", ".", "--final-shot", "end.png"},
         [](const AppOptions& o) {
             EXPECT_EQ(o.game.replayFile, "r.txt");
             EXPECT_EQ(o.game.recordDir, ".");
             EXPECT_EQ(o.run.finalShot, "end.png");
             EXPECT_TRUE(o.run.memoryStore);
         }},
        {{"--start=classic"},
         [](const AppOptions& o) {
             EXPECT_TRUE(o.game.startClassic);
             EXPECT_FALSE(o.game.startExtreme.has_value());
         }},
        {{},
         [](const AppOptions& o) {
             // With no words at all the game's seed stays empty, which differs from a seed of 0,
             // while the autoplay session still has a definite seed, 1.
             EXPECT_FALSE(o.game.seed.has_value());
             EXPECT_FALSE(o.autoplay.enabled);
             EXPECT_EQ(o.autoplay.session.seed, 1u);
         }},
        // --seed fixes the clock and, alone, the autoplayed games too.
        {{"--seed", "4294967295", "--autoplay"},
         [](const AppOptions& o) {
             // 4294967295 is the largest 32-bit unsigned value, so a detour through a signed int
             // on the way would show up here.
             EXPECT_EQ(o.game.seed, std::optional<unsigned>(4294967295u));
             EXPECT_EQ(o.autoplay.session.seed, 4294967295u);
         }},
        // With both, each seed does its own job, in either order.
        {{"--seed", "5", "--autoplay", "--autoplay-seed", "100"},
         [](const AppOptions& o) {
             EXPECT_EQ(o.game.seed, std::optional<unsigned>(5u));
             EXPECT_EQ(o.autoplay.session.seed, 100u);
         }},
        {{"--autoplay-seed=100", "--autoplay", "--seed=5"},
         [](const AppOptions& o) {
             EXPECT_EQ(o.game.seed, std::optional<unsigned>(5u));
             // Here --seed comes last and still must not overwrite the 100 already given to the
             // session.
             EXPECT_EQ(o.autoplay.session.seed, 100u);
         }},
        {{"--headless", "--autoplay", "--games", "7", "--autoplay-mode", "alternate", "--max-bounces", "12", "--report",
          "r.txt"},
         [](const AppOptions& o) {
             EXPECT_TRUE(o.autoplay.enabled);
             EXPECT_EQ(o.autoplay.session.games, 7);
             EXPECT_EQ(o.autoplay.session.mode, Mode::Alternate);
             EXPECT_EQ(o.autoplay.session.maxBounces, 12);
             EXPECT_TRUE(o.autoplay.report);
             EXPECT_EQ(o.autoplay.reportFile, "r.txt");
         }},
        {{"--autoplay", "--report", "--autoplay-mode=classic"},
         [](const AppOptions& o) {
             EXPECT_TRUE(o.autoplay.report);
             EXPECT_EQ(o.autoplay.reportFile, "");  // standard output
             EXPECT_EQ(o.autoplay.session.mode, Mode::Classic);
         }},
    };
    std::set<std::string> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const Parsed p = Parse(c.words);
        // A refused line leaves nothing worth checking, so the test stops here and shows what the
        // parser said.
        ASSERT_TRUE(p.proceed) << p.err;
        c.expect(p.options);
        // "--dpi=200" is cut to "--dpi"; without an equals sign find gives npos and the whole word
        // is kept. Plain values such as "tablet" land in the set too, which does no harm, as it is
        // only asked for row names.
        for (const std::string& w : c.words) covered.insert(w.substr(0, w.find('=')));
    }
    // A row added to the table without a case here is caught.
    AppOptions scratch;
    // The table is built over scratch only to list its rows; nothing is parsed into it.
    const eng::OptionTable table = AppOptionTable(scratch);
    for (const eng::Option& row : table.rows()) EXPECT_TRUE(covered.count(row.name)) << row.name << " has no case";
}

// Bad input must stop the run with exit code 2, which sets it apart from --help and --version,
// which stop it with 0.
TEST(CommandLine, BadInputStopsWithOneLineNamingIt) {
    const struct {
        std::vector<std::string> words;
        // A piece of the expected message, which may break off early: only the text straight after
        // the program's name is compared.
        const char* said;
    } cases[] = {
        {{"--seed", "-1"}, "--seed wants a whole number from 0 to 4294967295, not \"-1\""},
        {{"--seed=12x"}, "--seed wants a whole number"},
        {{"--seed", "4294967296"}, "--seed wants a whole number"},
        {{"--seed"}, "option --seed needs a value (N)"},
        {{"--start", "hard"}, "--start takes normal, extreme or classic, not \"hard\""},
        {{"--start", "Classic"}, "--start takes normal, extreme or classic"},
        {{"--autoplay", "--games", "0"}, "--games wants a whole number >= 1, not \"0\""},
        {{"--autoplay", "--autoplay-seed", "-3"}, "--autoplay-seed wants a whole number from 0 to 4294967295"},
        {{"--autoplay", "--max-bounces", "x"}, "--max-bounces wants a whole number >= 0, not \"x\""},
        {{"--autoplay", "--autoplay-mode", "hard"}, "--autoplay-mode takes normal, extreme, alternate or classic"},
        {{"--games", "3"}, "--games plays only with --autoplay"},
        {{"--autoplay-seed", "3"}, "--autoplay-seed plays only with --autoplay"},
        {{"--report"}, "--report plays only with --autoplay"},
        {{"--verbose=yes"}, "option --verbose takes no value"},
        {{"--colour"}, "unknown option --colour"},
        {{"--record", "no-such-folder"}, "--record no-such-folder: there is no folder no-such-folder"},
        {{"--final-shot", "no-such-folder/x.png"}, "--final-shot no-such-folder/x.png: there is no folder"},
        {{"--replay", "r.txt", "--autoplay"}, "--replay plays the file's touches: not with --autoplay"},
        {{"--replay", "r.txt", "--start", "normal"}, "--replay plays the file's own game"},
        {{"--autoplay", "--report", "no-such-folder/r.txt"},
         "--report no-such-folder/r.txt: there is no folder no-such-folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const Parsed p = Parse(c.words);
        EXPECT_FALSE(p.proceed);
        EXPECT_EQ(p.exitCode, 2);
        // The name and the message are searched for as one string, so the complaint has to follow
        // "fourwalls: " directly.
        EXPECT_NE(p.err.find(std::string("fourwalls: ") + c.said), std::string::npos) << p.err;
    }
}

// An autoplayed run without --store plays on a store of its own, gone at the
// end; a named store, or a run without the player in code, is left alone.
TEST(CommandLine, AutoplayWithoutAStoreNeverTouchesThePlayersProgress) {
    // Not const, because ScratchStore changes the store path inside these options.
    Parsed p = Parse({"--headless", "--autoplay", "--games", "1"});
    ASSERT_TRUE(p.proceed) << p.err;
    std::string folder;
    {
        // The notice is printed by the constructor, so the capture has to start before it.
        testing::internal::CaptureStderr();
        const ScratchStore scratch(p.options);
        const std::string said = testing::internal::GetCapturedStderr();
        folder = scratch.folder();
        // An empty name must end the test here, since the last check would otherwise pass for
        // nothing: no file exists under an empty path.
        ASSERT_FALSE(folder.empty());
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(p.options.run.storePath, folder + "/progress.db");
        EXPECT_NE(said.find("fresh temporary store"), std::string::npos) << said;
        // A file inside makes the removal deal with a folder that isn't empty. The stream is a
        // temporary, closed at the end of this statement and so before scratch is destroyed.
        std::ofstream(p.options.run.storePath) << "played";
    }
    EXPECT_FALSE(std::filesystem::exists(folder));

    // The first list spells out its type so that the loop can deduce one for the bare second list.
    for (const auto& words : {std::vector<std::string>{"--autoplay", "--store", "mine.db"}, {"--frames", "3"}}) {
        Parsed q = Parse(words);
        ASSERT_TRUE(q.proceed) << q.err;
        const std::string before = q.options.run.storePath;
        const ScratchStore none(q.options);
        EXPECT_TRUE(none.folder().empty());
        EXPECT_EQ(q.options.run.storePath, before);
    }
}

TEST(CommandLine, VersionNamesTheGameAndItsBuild) {
    for (const char* word : {"--version", "--headless"}) {
        SCOPED_TRACE(word);
        // The first round passes --version twice, the second puts it after another option.
        const Parsed p = Parse({word, "--version"});  // wherever it stands
        EXPECT_FALSE(p.proceed);
        EXPECT_EQ(p.exitCode, 0);
        // rfind with position 0 tries only the very start, so a result of 0 means the output
        // begins with this text.
        EXPECT_EQ(p.out.rfind("Four Walls " FW_PROJECT_VERSION, 0), 0u) << p.out;
        EXPECT_EQ(p.err, "");
    }
    // --version takes no value, so giving it one is bad input and not a request for the version.
    EXPECT_EQ(Parse({"--version=1"}).exitCode, 2);
}

// Compares the printed help with the table's own rows, so a row missing from the help fails under
// its name.
TEST(CommandLine, HelpListsEveryRow) {
    for (const char* word : {"--help", "-h"}) {
        const Parsed p = Parse({word});
        EXPECT_FALSE(p.proceed);
        EXPECT_EQ(p.exitCode, 0);
        EXPECT_NE(p.out.find("  -h, --help "), std::string::npos) << p.out;
        EXPECT_NE(p.out.find("  --version "), std::string::npos) << p.out;
    }
    const Parsed p = Parse({"--help"});
    AppOptions scratch;
    const eng::OptionTable table = AppOptionTable(scratch);
    // Two spaces, the name, then a space or the value's name, with "[" before an optional value.
    // The character after the name matters: without it "--autoplay" would also be found in the
    // line for "--autoplay-seed".
    for (const eng::Option& row : table.rows())
        EXPECT_NE(p.out.find("  " + row.name +
                             (row.value.empty() ? " " : " " + std::string(row.optionalValue ? "[" : "") + row.value)),
                  std::string::npos)
            << row.name << " in:\n"
            << p.out;
}
