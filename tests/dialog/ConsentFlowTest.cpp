// The consent prompt at start: when it shows, what each answer stores and
// tells the ad plugin, and the next start with that answer.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/Ads.h"
#include "platform/Device.h"
#include "platform/KeyValueStore.h"
#include "progress/Keys.h"
#include "tests/dialog/DialogTestSupport.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempDir.h"

using dialogtest::ButtonCentre;
using dialogtest::RunningDialog;
using dialogtest::Shown;

namespace {

const char* const ConsentText = "Can we use your data to tailor\nads for you? (Age 16+ required)";

// A store file that outlives one harness, as a store outlives one run of the app.
struct StoreFile {
    fwtest::TempDir dir{"consent"};
    std::filesystem::path path = dir.file("progress.db");
};

// What the ad plugin was told, without the availability questions.
std::vector<std::string> PluginSetup() {
    std::vector<std::string> out;
    for (const std::string& c : eng::AdPlugin::instance().calls())
        if (c.rfind("isAvailable", 0) != 0) out.push_back(c);
    return out;
}

void Tap(fwtest::GameHarness& h, eng::Vec2 p) {
    h.touchBegan(p.x, p.y);
    h.touchEnded(p.x, p.y);
}

}  // namespace

TEST(ConsentFlow, TheAnswerIsStoredAndReachesThePluginOnceFlagFirst) {
    const struct {
        bool yes;
        int stored;
        const char* flag;
    } cases[] = {{false, 2, "setGDPR(true)"}, {true, 1, "setGDPR(false)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yes ? "Yes" : "No");
        StoreFile store;
        fwtest::FixtureOptions options;
        options.storePath = store.path.string();
        {
            fwtest::GameHarness run(options);  // a fresh store
            PromptHooks hooks;
            GameHooks::Install(&hooks);
            eng::Scene* gameScene = run.CreateGame().getScene();
            run.step(4);
            EXPECT_EQ(RunningDialog(), nullptr);  // not before 0.1 s
            run.step(6);
            MenuScene* dialog = RunningDialog();
            ASSERT_NE(dialog, nullptr) << "the consent prompt by frame 10";
            EXPECT_EQ(dialog->GetMainLabel()->getString(), ConsentText);
            EXPECT_EQ(progress::Get(progress::WhatToUnlock), MenuScene::ConsentRequest);
            EXPECT_TRUE(Shown(dialog->GetYesMenu()));
            EXPECT_TRUE(Shown(dialog->GetNoMenu()));
            EXPECT_TRUE(Shown(dialog->GetPrivacyMenu()));
            EXPECT_FALSE(Shown(dialog->GetPlayArrowMenu()));
            EXPECT_FALSE(eng::AdPlugin::instance().isInitialised());
            EXPECT_TRUE(PluginSetup().empty());  // nothing until the player answers

            // Privacy opens the shipped page and leaves the question open.
            const size_t opened = eng::Device::openedURLs().size();
            Tap(run, ButtonCentre(dialog->GetPrivacyMenu()));
            ASSERT_EQ(eng::Device::openedURLs().size(), opened + 1);
            const std::string page = eng::Device::openedURLs().back();
            EXPECT_EQ(page.rfind("file://", 0), 0u) << page;
            EXPECT_NE(page.find("/privacy.html"), std::string::npos) << page;
            run.step(30);
            EXPECT_EQ(RunningDialog(), dialog);
            EXPECT_EQ(progress::Get(progress::FirstGDPRPrompt), 0);

            Tap(run, ButtonCentre(c.yes ? dialog->GetYesMenu() : dialog->GetNoMenu()));
            EXPECT_EQ(progress::Get(progress::FirstGDPRPrompt), c.stored);
            EXPECT_EQ(PluginSetup(), (std::vector<std::string>{c.flag, "init"}));
            EXPECT_TRUE(eng::AdPlugin::instance().isInitialised());

            // Then, once, the colour assist: its answer is the stored setting.
            MenuScene* assist = RunningDialog();
            ASSERT_NE(assist, nullptr) << "the colour assist question after the consent answer";
            EXPECT_EQ(assist->GetMainLabel()->getString(), "Play with shapes as well as colours?");
            EXPECT_EQ(progress::Get(progress::WhatToUnlock), MenuScene::ColourAssistRequest);
            EXPECT_TRUE(Shown(assist->GetYesMenu()));
            EXPECT_TRUE(Shown(assist->GetNoMenu()));
            EXPECT_FALSE(Shown(assist->GetPrivacyMenu()));
            Tap(run, ButtonCentre(c.yes ? assist->GetYesMenu() : assist->GetNoMenu()));
            EXPECT_EQ(eng::Director::instance().getRunningScene(), gameScene);
            EXPECT_EQ(progress::Get(progress::ColourAssist), c.yes);
            EXPECT_EQ(run.game().GetColourAssist(), c.yes);
            run.step(20);
            EXPECT_EQ(RunningDialog(), nullptr);
            GameHooks::Install(nullptr);
        }
        {
            fwtest::GameHarness next(options);  // the next start, same store, a fresh plugin
            PromptHooks hooks;
            GameHooks::Install(&hooks);
            next.CreateGame();
            EXPECT_EQ(PluginSetup(), (std::vector<std::string>{c.flag, "init"}));  // at start, before any frame
            next.step(60);
            EXPECT_EQ(RunningDialog(), nullptr);
            EXPECT_EQ(PluginSetup().size(), 2u);
            GameHooks::Install(nullptr);
        }
    }
}

TEST(ConsentFlow, UnansweredTheQuestionComesBackAtTheNextStart) {
    StoreFile store;
    fwtest::FixtureOptions options;
    options.storePath = store.path.string();
    for (int start = 0; start < 2; ++start) {
        fwtest::GameHarness run(options);
        PromptHooks hooks;
        GameHooks::Install(&hooks);
        run.CreateGame();
        run.step(10);
        MenuScene* dialog = RunningDialog();
        ASSERT_NE(dialog, nullptr) << "start " << start;
        // Taps beside the buttons change nothing: there is no way past it but an answer.
        Tap(run, {50, 50});
        Tap(run, {360, 900});
        run.step(20);
        EXPECT_EQ(RunningDialog(), dialog);
        EXPECT_FALSE(eng::AdPlugin::instance().isInitialised());
        EXPECT_EQ(progress::Get(progress::FirstGDPRPrompt), 0);
        GameHooks::Install(nullptr);
    }
}
