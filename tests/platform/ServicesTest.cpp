// Ad simulation, audio, device and web pages.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/Renderer.h"
#include "tests/support/TempDir.h"

using namespace eng;

namespace {

// The tests call the service singletons directly and observe them through the fake backend, the
// asset folder and captured stderr. Ads are driven by a configuration, the GDPR flag, init and
// then time, in that order, and the plugin's call record and listener show what happened. Audio
// and pages are checked by what reaches the backend. Some tests detach the backend halfway, so
// their backend checks have to come first.
class ServicesTest : public ::testing::Test {
protected:
    fwtest::EngineFixtureState engine;  // a fresh plugin and fresh counters for each test
};

// Writes every callback into one list, so a test can check the order across different kinds of
// event and not just how many came.
struct RecordingListener : AdListener {
    std::vector<std::string> events;
    void adViewDidReceiveAd(const std::string& p) override { events.push_back("received " + p); }
    void adViewWillPresentScreen(const std::string& p) override { events.push_back("will present " + p); }
    void adViewWillDismissScreen(const std::string& p) override { events.push_back("will dismiss " + p); }
    void adViewDidDismissScreen(const std::string& p) override { events.push_back("did dismiss " + p); }
};

}  // namespace

TEST_F(ServicesTest, AdConfigurationFile) {
    AdPlugin& ads = AdPlugin::instance();
    // The comment line, the leading space, the trailing space and the equals sign without spaces
    // are deliberate: keys and values must come out trimmed.
    engine.assets.write("ads.conf",
                        "# simulated network\napp_id = ca-app-1\n interstitial_id=inter-7 \nseconds_until_ready = 1.5\n"
                        "privacy_page = https://example.org/privacy\n");
    ASSERT_TRUE(ads.loadConfig(engine.assets.file("ads.conf")));
    EXPECT_EQ(ads.config().appId, "ca-app-1");
    EXPECT_EQ(ads.config().interstitialId, "inter-7");
    EXPECT_FLOAT_EQ(ads.config().secondsUntilReady, 1.5f);
    EXPECT_EQ(ads.config().privacyPage, "https://example.org/privacy");
}

TEST_F(ServicesTest, AMissingOrMalformedAdConfigurationIsSaidInOneLineAndTheDefaultsAreUsed) {
    AdPlugin& ads = AdPlugin::instance();
    const AdConfig defaults;
    // Two of these files hold a valid app_id before the bad line, so a loader that kept what it
    // had read up to the error would fail the checks below.
    const struct {
        const char* name;
        const char* text;  // null: no such file
    } cases[] = {
        {"no-such-file.conf", nullptr},
        {"no-equals.conf", "app_id = a\napp_id ca-app-1\n"},
        {"not-seconds.conf", "seconds_until_ready = soon\n"},
        {"negative.conf", "seconds_until_ready = -2\n"},
        {"endless.conf", "seconds_until_ready = inf\n"},
        {"typo.conf", "app_id = a\nsecond_until_ready = 1\n"},
        {"empty-page.conf", "privacy_page =\n"},
    };
    // Loading a good file first gives every case values that differ from the defaults ("earlier"
    // and 9 s), so anything left over from it would show.
    for (const auto& c : cases) {
        if (c.text) engine.assets.write(c.name, c.text);
        engine.assets.write("good.conf", "app_id = earlier\nseconds_until_ready = 9\n");
        ASSERT_TRUE(ads.loadConfig(engine.assets.file("good.conf")));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ads.loadConfig(engine.assets.file(c.name))) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.name), std::string::npos) << said;
        // One newline means one message, however many lines the file has.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(ads.config().appId, defaults.appId) << c.name;  // nothing of the earlier file is kept
        EXPECT_FLOAT_EQ(ads.config().secondsUntilReady, defaults.secondsUntilReady) << c.name;
        EXPECT_EQ(ads.config().privacyPage, defaults.privacyPage) << c.name;
    }
}

TEST_F(ServicesTest, InitNeedsTheGdprFlagFirstAndHappensOnce) {
    AdPlugin& ads = AdPlugin::instance();
    // The fields are filled by position: app id, interstitial id, seconds until ready. A delay of
    // 0 lets the ad be ready straight after init, with no frame in between.
    ads.setConfig(AdConfig{"app", "inter", 0.0f});
    ads.uncap();  // these cases are about loading and showing, not the caps
    testing::internal::CaptureStderr();
    ads.init();
    ads.init();
    // Both refusals enter the call record below, but only the first is printed.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;  // reported once
    EXPECT_FALSE(ads.isInitialised());
    EXPECT_FALSE(ads.isAvailable("interstitial"));

    ads.setGDPR(true);
    ads.init();
    EXPECT_TRUE(ads.isInitialised());
    ASSERT_TRUE(ads.isAvailable("interstitial"));
    ads.show("interstitial");
    ads.init();  // a second init neither resets the shown ad nor readies another
    EXPECT_TRUE(ads.isShowing());
    EXPECT_FALSE(ads.isAvailable("interstitial"));
    // Setting the configuration, lifting the caps and asking isInitialised or isShowing leave no
    // entry, so the list holds just the calls named here.
    const std::vector<std::string> calls = {"init refused: no GDPR flag",
                                            "init refused: no GDPR flag",
                                            "isAvailable(interstitial)",
                                            "setGDPR(true)",
                                            "init",
                                            "isAvailable(interstitial)",
                                            "show(interstitial)",
                                            "init ignored: already initialised",
                                            "isAvailable(interstitial)"};
    EXPECT_EQ(ads.calls(), calls);
}

TEST_F(ServicesTest, AnInterstitialIsReadyAfterItsDelayAndShowsUntilClosed) {
    AdPlugin& ads = AdPlugin::instance();
    ads.setConfig(AdConfig{"app", "inter", 0.5f});
    ads.uncap();  // these cases are about loading and showing, not the caps
    RecordingListener listener;
    ads.setListener(&listener);
    EXPECT_FALSE(ads.isAvailable("interstitial"));  // before init
    // Showing before init has no effect beyond its entry in the record; the listener hears nothing
    // of it, as the event list at the end confirms.
    ads.show("interstitial");
    EXPECT_FALSE(ads.isShowing());
    ads.setGDPR(true);
    ads.init();
    EXPECT_FALSE(ads.isAvailable("interstitial"));
    // 31 frames are about 0.517 s, one frame past the 0.5 s delay, so the result does not hang on
    // float rounding at the boundary.
    for (int i = 0; i < 31; ++i) Director::instance().mainLoop(1 / 60.f, nullptr);  // the director drives time
    EXPECT_TRUE(ads.isAvailable("interstitial"));
    ads.show("interstitial");
    EXPECT_TRUE(ads.isShowing());
    EXPECT_EQ(ads.shownPlacement(), "interstitial");
    EXPECT_FALSE(ads.isAvailable("interstitial"));
    // Closing sends both dismiss events and starts the loading delay again from zero.
    ads.closeShownAd();
    EXPECT_FALSE(ads.isShowing());
    EXPECT_FALSE(ads.isAvailable("interstitial"));  // re-armed: loading again
    // Time can also be fed to the plugin directly; 0.6 s is more than the 0.5 s delay, so the
    // second ad arrives.
    ads.update(0.6f);
    EXPECT_TRUE(ads.isAvailable("interstitial"));
    // Readiness belongs to the placement name: a loaded interstitial does not make another
    // placement available.
    EXPECT_FALSE(ads.isAvailable("banner"));

    const std::vector<std::string> calls = {"setListener",
                                            "isAvailable(interstitial)",
                                            "show(interstitial)",
                                            "setGDPR(true)",
                                            "init",
                                            "isAvailable(interstitial)",
                                            "isAvailable(interstitial)",
                                            "show(interstitial)",
                                            "isAvailable(interstitial)",
                                            "isAvailable(interstitial)",
                                            "isAvailable(interstitial)",
                                            "isAvailable(banner)"};
    EXPECT_EQ(ads.calls(), calls);
    // The final "received" comes from the direct update after closing; the events show one full
    // cycle and the start of the next.
    const std::vector<std::string> events = {"received interstitial", "will present interstitial",
                                             "will dismiss interstitial", "did dismiss interstitial",
                                             "received interstitial"};
    EXPECT_EQ(listener.events, events);
}

TEST_F(ServicesTest, ShowWhenNotReadyDoesNothingButIsRecorded) {
    AdPlugin& ads = AdPlugin::instance();
    // No time is advanced in this test, so a 10 s delay keeps the ad from becoming ready.
    ads.setConfig(AdConfig{"app", "inter", 10.0f});
    ads.uncap();  // these cases are about loading and showing, not the caps
    ads.setGDPR(false);
    ads.init();
    ads.show("interstitial");
    EXPECT_FALSE(ads.isShowing());
    // The record notes what was asked for, not what succeeded.
    EXPECT_EQ(ads.calls().back(), "show(interstitial)");
    EXPECT_EQ(ads.calls().front(), "setGDPR(false)");
}

// A long session asks thousands of times; the record keeps the latest calls
// in order and stays bounded.
TEST_F(ServicesTest, TheCallRecordKeepsTheLatestCallsAndStaysBounded) {
    AdPlugin& ads = AdPlugin::instance();
    ads.setGDPR(false);
    ads.init();
    // Five times the kept amount forces old entries out repeatedly, and the extra 3 keeps the
    // total from being an exact multiple, where an error in the trimming could go unnoticed.
    const int asked = 5 * static_cast<int>(AdPlugin::kCallsKept) + 3;
    size_t most = 0;
    for (int i = 0; i < asked; ++i) {
        ads.isAvailable("p" + std::to_string(i));
        // The size is sampled after every call, since a final check alone would not see a peak
        // between two trims.
        most = std::max(most, ads.calls().size());
    }
    // The record may grow to twice the kept amount, which leaves room to drop old entries in bulk
    // instead of one at each call.
    EXPECT_LE(most, 2 * AdPlugin::kCallsKept);
    const std::vector<std::string>& calls = ads.calls();
    ASSERT_GE(calls.size(), AdPlugin::kCallsKept);
    // Walks back from the newest entry: k = 0 must be the last name asked, k = 1 the one before
    // it, so a gap or a swap among the kept entries fails.
    for (size_t k = 0; k < AdPlugin::kCallsKept; ++k)
        ASSERT_EQ(calls[calls.size() - 1 - k], "isAvailable(p" + std::to_string(asked - 1 - static_cast<int>(k)) + ")");
}

TEST_F(ServicesTest, AudioForwardsToTheBackendAndCounts) {
    // The content is only a placeholder; the test looks at names, paths and counts.
    engine.assets.write("HitWallSound1.wav", "RIFF");
    Audio::instance().preload("HitWallSound1.wav");
    EXPECT_TRUE(Audio::instance().isPreloaded("HitWallSound1.wav"));
    Audio::instance().play("HitWallSound1.wav", 100);
    Audio::instance().play("HitWallSound1.wav", 100);
    // A sound without a file is still forwarded and counted, which is why the total is 3 while the
    // existing sound has 2.
    Audio::instance().play("missing.wav");
    EXPECT_EQ(Audio::instance().playCount("HitWallSound1.wav"), 2);
    EXPECT_EQ(Audio::instance().totalPlays(), 3);
    ASSERT_EQ(engine.backend.played.size(), 3u);
    EXPECT_EQ(engine.backend.played[0], engine.assets.file("HitWallSound1.wav"));
    EXPECT_FLOAT_EQ(engine.backend.lastVolume, 100);
    // Comes after the backend checks because nothing is forwarded from here on. The count still
    // goes up, from 2 to 3.
    setBackend(nullptr);
    Audio::instance().play("HitWallSound1.wav");  // silent without a backend
    EXPECT_EQ(Audio::instance().playCount("HitWallSound1.wav"), 3);
}

// A folder may hold a sound compressed under its stem: the WAV name still
// finds it, a WAV file of that name comes first, and other names are as given.
TEST_F(ServicesTest, AudioFindsASoundShippedCompressed) {
    // Only the compressed file exists here, while boom has both forms; together they fix the order
    // of the search: the exact WAV name first, then the stem with .mp3.
    engine.assets.write("HitWallSound2.mp3", "ID3");
    engine.assets.write("boom.wav", "RIFF");
    engine.assets.write("boom.mp3", "ID3");
    engine.assets.write("points1.mp3", "ID3");
    Audio::instance().play("HitWallSound2.wav");
    Audio::instance().play("boom.wav");
    Audio::instance().play("points1.mp3");
    Audio::instance().play("points1.wav");  // a stem without its own WAV file
    // The name ends in .mp3, so the .wav inside it must not set off the search for a compressed
    // file.
    Audio::instance().play("music.wav.mp3");
    ASSERT_EQ(engine.backend.played.size(), 5u);
    EXPECT_EQ(engine.backend.played[0], engine.assets.file("HitWallSound2.mp3"));
    EXPECT_EQ(engine.backend.played[1], engine.assets.file("boom.wav"));
    EXPECT_EQ(engine.backend.played[2], engine.assets.file("points1.mp3"));
    EXPECT_EQ(engine.backend.played[3], engine.assets.file("points1.mp3"));
    EXPECT_EQ(engine.backend.played[4], "music.wav.mp3");  // not found: passed on as asked
    // Plays are counted under the name asked for, not under the file that was found.
    EXPECT_EQ(Audio::instance().playCount("HitWallSound2.wav"), 1);
}

TEST_F(ServicesTest, DpiAndWebPages) {
    Device::setDPI(320);
    EXPECT_EQ(Device::getDPI(), 320);
    // The later checks are relative to this size, so they hold whatever the list already contains.
    const size_t before = Device::openedURLs().size();
    // Only the http and https addresses are accepted; another scheme or a raw space is refused,
    // and a refused address is neither recorded nor passed to the backend.
    EXPECT_TRUE(Device::openURL("https://example.org/privacy"));
    EXPECT_FALSE(Device::openURL("file:///etc/passwd"));
    EXPECT_FALSE(Device::openURL("javascript:alert(1)"));
    EXPECT_FALSE(Device::openURL("https://example.org/a b"));
    ASSERT_EQ(Device::openedURLs().size(), before + 1);
    EXPECT_EQ(Device::openedURLs().back(), "https://example.org/privacy");
    ASSERT_EQ(engine.backend.urls.size(), 1u);
    // Without a backend a valid address still counts as opened and is added to the list, so the
    // size ends at before + 2.
    setBackend(nullptr);
    EXPECT_TRUE(Device::openURL("http://example.org/"));  // recorded, headless
    EXPECT_EQ(Device::openedURLs().size(), before + 2);
}

TEST_F(ServicesTest, APageIsAWebAddressOrAPageShippedAmongTheAssets) {
    // The space in the name makes the percent-encoding visible in the opened address.
    engine.assets.write("privacy page.html", "<html></html>");
    const size_t before = engine.backend.urls.size();
    ASSERT_TRUE(Device::openPage("privacy page.html"));
    ASSERT_EQ(engine.backend.urls.size(), before + 1);
    const std::string opened = engine.backend.urls.back();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(opened.rfind("file:///", 0), 0u) << opened;
    EXPECT_NE(opened.find("/privacy%20page.html"), std::string::npos) << opened;  // never a raw space
    EXPECT_TRUE(Device::openPage("https://example.org/privacy"));
    EXPECT_EQ(engine.backend.urls.back(), "https://example.org/privacy");

    // This file really exists, so its full path is refused for what it is and not because nothing
    // was found.
    engine.assets.write("secret.txt", "x");
    for (const std::string& refused :
         {std::string("missing.html"), std::string(""), engine.assets.file("secret.txt"), std::string("../secret.txt"),
          std::string("javascript:alert(1)"), std::string("file:///etc/passwd"), std::string("ftp://example.org/")})
        EXPECT_FALSE(Device::openPage(refused)) << refused;
    // Just the two accepted pages reached the backend; none of the refused names did.
    EXPECT_EQ(engine.backend.urls.size(), before + 2);

    // Slashes, letters and the dot stay as they are, and the other characters become their hex
    // codes: a space gives %20, a quote %22, a semicolon %3B, a dollar sign %24 and the brackets
    // %28 and %29.
    EXPECT_EQ(fileURL("/a b/c\"d;e$(f).html"), "file:///a%20b/c%22d%3Be%24%28f%29.html");
}

namespace {

// Runs the test from a folder of its own, as the game may be started from
// anywhere, and goes back when done.
class WorkingFolder {
public:
    // The old folder is saved in the initialiser, before the body changes the current one; the
    // other way round, there would be nothing to go back to.
    WorkingFolder() : m_before(std::filesystem::current_path()) { std::filesystem::current_path(m_dir.path()); }
    // Runs before the members are destroyed, so the process has already left the temporary folder
    // when m_dir goes.
    ~WorkingFolder() { std::filesystem::current_path(m_before); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when this returns.
    void write(const std::string& name, const std::string& text) const { std::ofstream(m_dir.file(name)) << text; }

private:
    fwtest::TempDir m_dir{"working-folder"};
    std::filesystem::path m_before;
};

}  // namespace

TEST_F(ServicesTest, ThePrivacyPageIsAWebAddressOrAPageAmongTheAssetsAndNothingElse) {
    AdPlugin& ads = AdPlugin::instance();
    // Has to live until the test ends, since its destructor changes the working folder back.
    const WorkingFolder here;
    // These two exist in the working folder and not among the assets, so a lookup relative to the
    // current folder would wrongly accept them.
    here.write("README.md", "a file of the folder the game was started from");
    here.write("notes.html", "<html></html>");
    engine.assets.write("privacy.html", "<html>the default</html>");
    engine.assets.write("policy.html", "<html></html>");
    std::filesystem::create_directory(engine.assets.file("pages"));
    engine.assets.write("pages/terms.html", "<html></html>");
    // Made absolute and normalised so that the expected addresses can be built by joining text.
    const std::string assetFolder = std::filesystem::absolute(engine.assets.path()).lexically_normal().string();
    const std::string defaultPage = fileURL(assetFolder + "/privacy.html");

    // The accepted cases include a subfolder and a scheme in capitals, which is recognised and
    // passed on unchanged. Many refused ones point at policy.html, which exists, so it is the way
    // of naming it that is turned down.
    const struct {
        std::string page;
        std::string opened;  // empty: refused, and the default page opens
    } cases[] = {
        {"policy.html", fileURL(assetFolder + "/policy.html")},
        {"pages/terms.html", fileURL(assetFolder + "/pages/terms.html")},
        {"https://example.org/privacy", "https://example.org/privacy"},
        {"HTTP://example.org/p?x=1", "HTTP://example.org/p?x=1"},
        // Files of the working folder, present there but not among the assets.
        {"README.md", ""},
        {"notes.html", ""},
        // An asset reached by a way round, or by its full path.
        {"pages/../policy.html", ""},
        {"../" + std::filesystem::path(assetFolder).filename().string() + "/policy.html", ""},
        {assetFolder + "/policy.html", ""},
        {"missing.html", ""},
        {"file://" + assetFolder + "/policy.html", ""},
        {"file:policy.html", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.org/privacy", ""},
        {"https://example.org/a b", ""},
        {"", ""},
    };
    // Each page goes through the configuration first and is then opened as the game would open it,
    // so both stages have to agree on what is acceptable.
    for (const auto& c : cases) {
        engine.assets.write("ads.conf", "app_id = ca-app-1\nprivacy_page = " + c.page + "\n");
        testing::internal::CaptureStderr();
        const bool loaded = ads.loadConfig(engine.assets.file("ads.conf"));
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.opened.empty()) {
            // A refused page fails the whole load, and the single line printed has to name the key
            // at fault.
            EXPECT_FALSE(loaded) << c.page;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find("privacy_page"), std::string::npos) << said;
            EXPECT_EQ(ads.config().privacyPage, AdConfig{}.privacyPage) << c.page;
        } else {
            EXPECT_TRUE(loaded) << c.page;
            EXPECT_EQ(said, "") << c.page;
            // The configuration keeps the page as written; it is turned into a full address only
            // when it is opened.
            EXPECT_EQ(ads.config().privacyPage, c.page);
        }
        const size_t before = engine.backend.urls.size();
        EXPECT_TRUE(Device::openPage(ads.config().privacyPage)) << c.page;
        ASSERT_EQ(engine.backend.urls.size(), before + 1) << c.page;
        // After a refusal the configured page is the default one, which resolves to the
        // privacy.html written at the start.
        EXPECT_EQ(engine.backend.urls.back(), c.opened.empty() ? defaultPage : c.opened) << c.page;
        // Asked for directly, a refused page opens nothing either.
        if (c.opened.empty()) {
            EXPECT_FALSE(Device::openPage(c.page)) << c.page;
            EXPECT_EQ(engine.backend.urls.size(), before + 1) << c.page;
        }
    }
}

TEST_F(ServicesTest, AShownInterstitialIsPartOfTheDrawListOverTheVisibleArea) {
    Director& d = Director::instance();
    d.setFrameSize(Size(720, 1280));
    // Filling the frame without borders takes the larger scale: 1280/480 = 2.67 against 720/320 =
    // 2.25. About 270 of the 320 design units then fit across, so the visible area is narrower
    // than the design area and the backdrop check can tell them apart.
    d.setDesignResolutionSize(320, 480, ResolutionPolicy::NoBorder);  // as the classic mode does
    auto scene = make<Scene>();
    d.runWithScene(scene.get());
    AdPlugin& ads = AdPlugin::instance();
    ads.setConfig(AdConfig{"app", "inter", 0.0f});
    ads.uncap();  // these cases are about loading and showing, not the caps
    ads.setGDPR(false);
    ads.init();
    Renderer list;
    d.mainLoop(1 / 60.f, &list);
    // The ad is already loaded at this point, so this shows that a ready ad draws nothing until it
    // is shown.
    EXPECT_EQ(list.quadCount(), 0u);
    ads.show("interstitial");
    d.mainLoop(1 / 60.f, &list);
    ASSERT_GT(list.quadCount(), 0u);
    // The first quad is the opaque backdrop: exactly the visible part of the design area.
    const Vec2 o = d.getVisibleOrigin();
    const Size v = d.getVisibleSize();
    // Points into the list's own storage, so it is used only before the next frame fills the list
    // again. Corner 0 is the bottom left and corner 2 the top right.
    const Vertex* q = &list.vertices()[0];
    EXPECT_FLOAT_EQ(q[0].x, o.x);
    EXPECT_FLOAT_EQ(q[0].y, o.y);
    EXPECT_FLOAT_EQ(q[2].x, o.x + v.width);
    EXPECT_FLOAT_EQ(q[2].y, o.y + v.height);
    EXPECT_EQ(q[0].color.a, 255);
    ads.closeShownAd();
    d.mainLoop(1 / 60.f, &list);
    // The same list is passed to every frame, so a count of 0 also shows that the ad's quads do
    // not linger from the frame before.
    EXPECT_EQ(list.quadCount(), 0u);
}

// Like a real network, the simulation serves by play time: nothing before the
// first span, then at most one per span after each show; 0 and 0 serve one
// whenever it has loaded.
TEST(AdCaps, InterstitialsAreCappedByPlayTime) {
    // In the first case play time reaches 10, 119 and then 120.5 s, past the first span of 120.
    // After that show the count is 30, 59 and then 60.5 s, past the span of 60. In the third case
    // 4 s is too early and 5.5 s is enough, and with no span between shows the next may follow 0.1
    // s later.
    const struct {
        float first, between;
        std::vector<std::pair<float, bool>> steps;  // play time advanced, then: may one show?
    } cases[] = {
        {120, 60, {{10, false}, {109, false}, {1.5f, true}, {30, false}, {29, false}, {1.5f, true}}},
        {0, 0, {{0.1f, true}, {0.1f, true}, {0.1f, true}}},
        {5, 0, {{4, false}, {1.5f, true}, {0.1f, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        fwtest::EngineFixtureState engine;  // a fresh plugin for each case
        AdPlugin& ads = AdPlugin::instance();
        AdConfig config;
        // Loading takes no time here, so only the caps can hold an ad back.
        config.secondsUntilReady = 0;
        config.firstShowAfterSeconds = c.first;
        config.minSecondsBetweenShows = c.between;
        ads.setConfig(config);
        // Init needs the flag to have been set, not to be true: with false the ad still loads and
        // shows.
        ads.setGDPR(false);
        ads.init();
        for (const auto& [seconds, shows] : c.steps) {
            ads.update(seconds);
            EXPECT_EQ(ads.isAvailable("interstitial"), shows) << "at " << ads.playTime();
            // This and the close below run in refused steps too, and neither may restart the span:
            // the refusal at 119 s must not put off the ad due at 120.5 s.
            ads.show("interstitial");
            EXPECT_EQ(ads.isShowing(), shows);
            ads.closeShownAd();
        }
    }
}

TEST_F(ServicesTest, TheCapsAreReadFromTheConfigurationWithTheirDefaults) {
    // Exact comparison works because 120 and 60 have exact float values.
    EXPECT_EQ(AdConfig{}.firstShowAfterSeconds, 120.0f);
    EXPECT_EQ(AdConfig{}.minSecondsBetweenShows, 60.0f);
    AdPlugin& ads = AdPlugin::instance();
    // The second value is followed by a comment on its own line, which must be cut off before the
    // number is read.
    engine.assets.write("caps.conf",
                        "first_show_after_seconds = 30\nmin_seconds_between_shows = 0  # every game over after that\n");
    EXPECT_TRUE(ads.loadConfig(engine.assets.file("caps.conf")));
    EXPECT_TRUE(ads.configLoaded());
    EXPECT_EQ(ads.config().firstShowAfterSeconds, 30.0f);
    EXPECT_EQ(ads.config().minSecondsBetweenShows, 0.0f);
    // A negative number and a word get the same message, and one bad value brings back the
    // defaults for both caps: the 30 loaded above becomes 120 again.
    for (const char* bad : {"first_show_after_seconds = -1\n", "min_seconds_between_shows = soon\n"}) {
        engine.assets.write("caps.conf", bad);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ads.loadConfig(engine.assets.file("caps.conf"))) << bad;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("is not a number of seconds"), std::string::npos);
        EXPECT_EQ(ads.config().firstShowAfterSeconds, 120.0f);  // the defaults
    }
}
