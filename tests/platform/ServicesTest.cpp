// Ad simulation, audio, device and web pages.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Director.h"

using namespace eng;

namespace {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdPlugin::instance().resetForTests();
        Audio::instance().resetCounters();
    }
    void TearDown() override { AdPlugin::instance().resetForTests(); }
    fwtest::EngineFixtureState engine;
};

struct RecordingListener : AdListener {
    std::vector<std::string> events;
    void onAdReceived(const std::string& p) override { events.push_back("received " + p); }
    void onAdWillPresent(const std::string& p) override { events.push_back("will present " + p); }
    void onAdWillDismiss(const std::string& p) override { events.push_back("will dismiss " + p); }
    void onAdDidDismiss(const std::string& p) override { events.push_back("did dismiss " + p); }
};

}  // namespace

TEST_F(ServicesTest, AdConfigurationFile) {
    AdPlugin& ads = AdPlugin::instance();
    engine.assets.write("ads.conf", "# simulated network\napp_id = ca-app-1\n interstitial_id=inter-7 \nseconds_until_ready = 1.5\n");
    ASSERT_TRUE(ads.loadConfig(engine.assets.file("ads.conf")));
    EXPECT_EQ(ads.config().appId, "ca-app-1");
    EXPECT_EQ(ads.config().interstitialId, "inter-7");
    EXPECT_FLOAT_EQ(ads.config().secondsUntilReady, 1.5f);
    engine.assets.write("bad.conf", "app_id ca-app-1\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ads.loadConfig(engine.assets.file("bad.conf")));
    engine.assets.write("bad2.conf", "seconds_until_ready = soon\n");
    EXPECT_FALSE(ads.loadConfig(engine.assets.file("bad2.conf")));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ads.loadConfig(engine.assets.file("no-such-file.conf")));
    EXPECT_FLOAT_EQ(ads.config().secondsUntilReady, AdConfig{}.secondsUntilReady);
}

TEST_F(ServicesTest, AnInterstitialIsReadyAfterItsDelayAndShowsUntilClosed) {
    AdPlugin& ads = AdPlugin::instance();
    ads.setConfig(AdConfig{"app", "inter", 0.5f});
    RecordingListener listener;
    ads.setListener(&listener);
    EXPECT_FALSE(ads.isAvailable("interstitial"));  // before init
    ads.show("interstitial");
    EXPECT_FALSE(ads.isShowing());
    ads.setGDPR(true);
    ads.init();
    EXPECT_FALSE(ads.isAvailable("interstitial"));
    for (int i = 0; i < 31; ++i) Director::instance().mainLoop(1 / 60.f, nullptr);  // the director drives time
    EXPECT_TRUE(ads.isAvailable("interstitial"));
    ads.show("interstitial");
    EXPECT_TRUE(ads.isShowing());
    EXPECT_EQ(ads.shownPlacement(), "interstitial");
    EXPECT_FALSE(ads.isAvailable("interstitial"));
    ads.closeShownAd();
    EXPECT_FALSE(ads.isShowing());
    EXPECT_FALSE(ads.isAvailable("interstitial"));  // re-armed: loading again
    ads.update(0.6f);
    EXPECT_TRUE(ads.isAvailable("interstitial"));
    EXPECT_FALSE(ads.isAvailable("banner"));

    const std::vector<std::string> calls = {"setListener",  "isAvailable(interstitial)", "show(interstitial)",
                                            "setGDPR(true)", "init",
                                            "isAvailable(interstitial)", "isAvailable(interstitial)",
                                            "show(interstitial)", "isAvailable(interstitial)",
                                            "isAvailable(interstitial)", "isAvailable(interstitial)",
                                            "isAvailable(banner)"};
    EXPECT_EQ(ads.calls(), calls);
    const std::vector<std::string> events = {"received interstitial", "will present interstitial",
                                             "will dismiss interstitial", "did dismiss interstitial",
                                             "received interstitial"};
    EXPECT_EQ(listener.events, events);
}

TEST_F(ServicesTest, ShowWhenNotReadyDoesNothingButIsRecorded) {
    AdPlugin& ads = AdPlugin::instance();
    ads.setConfig(AdConfig{"app", "inter", 10.0f});
    ads.setGDPR(false);
    ads.init();
    ads.show("interstitial");
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(ads.calls().back(), "show(interstitial)");
    EXPECT_EQ(ads.calls().front(), "setGDPR(false)");
}

TEST_F(ServicesTest, AudioForwardsToTheBackendAndCounts) {
    engine.assets.write("HitWallSound1.wav", "RIFF");
    Audio::instance().preload("HitWallSound1.wav");
    EXPECT_TRUE(Audio::instance().isPreloaded("HitWallSound1.wav"));
    Audio::instance().play("HitWallSound1.wav", 100);
    Audio::instance().play("HitWallSound1.wav", 100);
    Audio::instance().play("missing.wav");
    EXPECT_EQ(Audio::instance().playCount("HitWallSound1.wav"), 2);
    EXPECT_EQ(Audio::instance().totalPlays(), 3);
    ASSERT_EQ(engine.backend.played.size(), 3u);
    EXPECT_EQ(engine.backend.played[0], engine.assets.file("HitWallSound1.wav"));
    EXPECT_FLOAT_EQ(engine.backend.lastVolume, 100);
    setBackend(nullptr);
    Audio::instance().play("HitWallSound1.wav");  // silent without a backend
    EXPECT_EQ(Audio::instance().playCount("HitWallSound1.wav"), 3);
}

TEST_F(ServicesTest, DpiAndWebPages) {
    Device::setDPI(320);
    EXPECT_EQ(Device::getDPI(), 320);
    const size_t before = Device::openedURLs().size();
    EXPECT_TRUE(Device::openURL("https://example.org/privacy"));
    EXPECT_FALSE(Device::openURL("file:///etc/passwd"));
    EXPECT_FALSE(Device::openURL("javascript:alert(1)"));
    EXPECT_FALSE(Device::openURL("https://example.org/a b"));
    ASSERT_EQ(Device::openedURLs().size(), before + 1);
    EXPECT_EQ(Device::openedURLs().back(), "https://example.org/privacy");
    ASSERT_EQ(engine.backend.urls.size(), 1u);
    setBackend(nullptr);
    EXPECT_TRUE(Device::openURL("http://example.org/"));  // recorded, headless
    EXPECT_EQ(Device::openedURLs().size(), before + 2);
}
