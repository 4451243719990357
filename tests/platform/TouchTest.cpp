// Touch routing: buttons claim the touches that begin on them; hidden or
// disabled buttons do not; a scene under a pushed one hears nothing.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "platform/Ads.h"
#include "platform/Director.h"
#include "platform/Menu.h"
#include "platform/Touch.h"

using namespace eng;

namespace {

// Drives touches straight into the EventDispatcher and checks who receives them: a menu button or
// a listener on the layer that holds the menu. SetUp builds one running scene with both; the
// listener records into began, moved and ended, and the button's handler into pressed and
// lastSender. A claimed touch shows up in pressed and leaves the listener's records alone, while
// an unclaimed one does the reverse. Tests then change visibility, enabled state, scenes or
// ownership and tap again.
class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With no design resolution set, one frame pixel is one GL point here, which at() depends
        // on.
        Director::instance().setFrameSize({720, 1280});
        scene = make<Scene>();
        layer = make<Layer>();
        scene->addChild(layer);
        listener = TouchListenerAllAtOnce::create();
        // One callback may carry several touches, so began grows by one per touch, not per call;
        // moved and ended add ts.size() for the same reason.
        listener->onTouchesBegan = [this](const std::vector<Touch*>& ts, TouchEvent*) {
            for (Touch* t : ts) began.push_back(t->getLocation());
        };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& ts, TouchEvent*) { moved += ts.size(); };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& ts, TouchEvent*) { ended += ts.size(); };
        // The listener is tied to the layer, so it goes quiet when the layer is hidden.
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, layer.get());

        menu = Menu::create();
        button = MenuItemImage::create("button.png", "button_pressed.png", [this](MenuItemImage* sender) {
            ++pressed;
            lastSender = sender;
        });
        // A fatal failure in SetUp makes gtest skip the test body, so no test dereferences a null
        // button.
        ASSERT_TRUE(button);
        button->setPosition(200, 300);  // 100x40, centred: x 150..250, y 280..320
        menu->addItem(button.get());
        layer->addChild(menu);
        Director::instance().runWithScene(scene.get());
    }
    // View coordinates: top-left origin; GL y = 1280 - view y.
    static Touch at(int id, float glX, float glY) {
        // GL (200, 300) becomes view (200, 980). The 1280 is the fixture's frame height, so this
        // holds only while that size is in force.
        Touch t;
        t.id = id;
        t.viewLocation = {glX, 1280 - glY};
        return t;
    }
    // Sends one touch through all three phases under one id. The one-point move stays on the
    // button when the tap starts at its centre (201 is within 150..250), so it still counts as a
    // press.
    void tap(float glX, float glY, int id = 0) {
        auto& d = EventDispatcher::instance();
        d.touchesBegan({at(id, glX, glY)});
        d.touchesMoved({at(id, glX + 1, glY)});
        d.touchesEnded({at(id, glX + 1, glY)});
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the Refs below
    // are released while the engine state still exists.
    fwtest::EngineFixtureState engine;
    Ref<Scene> scene;
    Ref<Layer> layer;
    Ref<Menu> menu;
    Ref<MenuItemImage> button;
    Ref<TouchListenerAllAtOnce> listener;
    std::vector<Vec2> began;
    size_t moved = 0, ended = 0;
    int pressed = 0;
    MenuItemImage* lastSender = nullptr;
};

}  // namespace

TEST_F(TouchTest, ListenerGetsGLLocations) {
    tap(500, 900);
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0], Vec2(500, 900));
    EXPECT_EQ(moved, 1u);
    EXPECT_EQ(ended, 1u);
    EXPECT_EQ(pressed, 0);
}

TEST_F(TouchTest, AButtonClaimsItsTouchAndRunsItsHandler) {
    auto& d = EventDispatcher::instance();
    d.touchesBegan({at(3, 200, 300)});
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(button->getPressedImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    d.touchesMoved({at(3, 205, 302)});
    d.touchesEnded({at(3, 205, 302)});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(lastSender, button.get());
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(button->getNormalImage()->isVisible());
    // The layer heard nothing of it, in any phase.
    EXPECT_TRUE(began.empty());
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(ended, 0u);
}

TEST_F(TouchTest, EndingOffTheButtonDoesNotRunTheHandler) {
    auto& d = EventDispatcher::instance();
    d.touchesBegan({at(1, 200, 300)});
    // Leaving the button clears its selected look but does not hand the touch to the layer.
    d.touchesMoved({at(1, 600, 900)});
    EXPECT_FALSE(button->isSelected());
    d.touchesEnded({at(1, 600, 900)});
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(ended, 0u);  // still the menu's touch
}

TEST_F(TouchTest, AHiddenButtonDoesNotClaim) {
    button->setVisible(false);
    tap(200, 300);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(began.size(), 1u);
}

TEST_F(TouchTest, AButtonInAHiddenMenuDoesNotClaim) {
    // The button itself stays visible; hiding its parent is enough to stop the claim.
    menu->setVisible(false);
    tap(200, 300);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(began.size(), 1u);
}

TEST_F(TouchTest, ADisabledButtonOrMenuDoesNotClaim) {
    button->setEnabled(false);
    tap(200, 300);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(began.size(), 1u);
    // Enabled again so that the second tap tests the menu's flag alone; began keeps the first tap,
    // hence the 2 below.
    button->setEnabled(true);
    menu->setEnabled(false);
    tap(200, 300);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(began.size(), 2u);
}

TEST_F(TouchTest, OnlyTouchesOnTheButtonAreClaimedInAMultiTouchEvent) {
    auto& d = EventDispatcher::instance();
    // A single event is split: touch 1 goes to the button and the listener's vector holds touch 2
    // only.
    d.touchesBegan({at(1, 200, 300), at(2, 600, 600)});
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0], Vec2(600, 600));
    d.touchesEnded({at(1, 200, 300), at(2, 600, 600)});
    EXPECT_EQ(ended, 1u);
    EXPECT_EQ(pressed, 1);
}

TEST_F(TouchTest, ASceneUnderAPushedSceneGetsNothing) {
    // The dialog is empty, so the taps are lost because its scene is on top, not because something
    // in it claims them.
    auto dialog = make<Scene>();
    Director::instance().pushScene(dialog.get());
    tap(200, 300);
    tap(500, 500);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(began.empty());
    EXPECT_EQ(ended, 0u);
    Director::instance().popScene();
    tap(200, 300);
    tap(500, 500);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(began.size(), 1u);
}

TEST_F(TouchTest, AListenerOfAHiddenLayerHearsNothing) {
    layer->setVisible(false);
    tap(500, 500);
    EXPECT_TRUE(began.empty());
}

TEST_F(TouchTest, TheTopmostButtonWins) {
    int lower = 0;
    auto under = MenuItemImage::create("button.png", "", [&](MenuItemImage*) { ++lower; });
    under->setPosition(200, 300);
    menu->addItem(under.get(), -1);  // drawn below the first button
    tap(200, 300);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(lower, 0);
}

TEST_F(TouchTest, AHandlerMayRemoveTheMenu) {
    // A raw pointer, because a Ref captured by the handler would keep the menu alive through its
    // own button.
    Menu* raw = menu.get();
    button->setHandler([this, raw](MenuItemImage*) {
        ++pressed;
        raw->removeFromParent();  // destroys the menu and the button mid-handler
    });
    // With the fixture's Refs gone, the scene tree holds the menu and button, so removal in the
    // handler really destroys them during the touch's ended phase.
    menu.reset();
    button.reset();
    tap(200, 300);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(layer->getChildren().empty());
}

TEST_F(TouchTest, ListenerOfADestroyedNodeIsRemoved) {
    // The fixture's listener is already registered, so the count is compared with a baseline, not
    // with zero.
    size_t before = EventDispatcher::instance().listenerCount();
    {
        auto n = make<Layer>();
        scene->addChild(n);
        auto l = TouchListenerAllAtOnce::create();
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, n.get());
        EXPECT_EQ(EventDispatcher::instance().listenerCount(), before + 1);
        n->removeFromParent();
    }
    EXPECT_EQ(EventDispatcher::instance().listenerCount(), before);
    tap(500, 500);  // nothing dangling
    EXPECT_EQ(began.size(), 1u);
}

TEST_F(TouchTest, TheFirstTouchWhileAnAdIsShownClosesIt) {
    auto& ads = AdPlugin::instance();
    ads.setConfig(AdConfig{"a", "b", 0.0f});
    ads.uncap();  // these cases are about loading and showing, not the caps
    ads.setGDPR(false);
    ads.init();
    ads.show("interstitial");
    ASSERT_TRUE(ads.isShowing());
    // The began phase closes the ad, yet the rest of that touch is swallowed too: ended stays 0
    // and the button under it is not pressed.
    tap(200, 300);
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(began.empty());
    EXPECT_EQ(ended, 0u);
    tap(200, 300);
    EXPECT_EQ(pressed, 1);
}

TEST_F(TouchTest, APushedDialogsOwnButtonsWorkAndItsYesMayPopIt) {
    auto dialog = make<Scene>();
    auto dialogMenu = Menu::create();
    int yes = 0;
    auto yesButton = MenuItemImage::create("button.png", "button_pressed.png", [&](MenuItemImage*) {
        ++yes;
        Director::instance().popScene();  // the dialog closes itself from its handler
    });
    yesButton->setPosition(200, 300);  // the same place as the game's button below
    dialogMenu->addItem(yesButton.get());
    dialog->addChild(dialogMenu);
    Director::instance().pushScene(dialog.get());
    // Dropping the local Refs leaves the dialog's lifetime to the Director, so the pop happens
    // inside a handler whose button has no other owner in the test.
    dialog.reset();
    dialogMenu.reset();
    yesButton.reset();
    tap(200, 300);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(pressed, 0);  // the game's button under it heard nothing
    EXPECT_EQ(Director::instance().getRunningScene(), scene.get());
    Director::instance().mainLoop(1 / 60.f, nullptr);  // the popped dialog is released here
    EXPECT_EQ(Director::instance().sceneCount(), 1u);
    tap(200, 300);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(yes, 1);
}

TEST_F(TouchTest, TouchesDuringADesignResolutionAreInDesignPoints) {
    Director::instance().setFrameSize({1440, 2560});
    Director::instance().setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);  // scale 2
    Touch t;
    t.id = 9;
    // At scale 2, x is 400 / 2 = 200 and y is 1280 - 1960 / 2 = 300, the button's centre. Built by
    // hand since at() assumes the 1280-high frame.
    t.viewLocation = {400, 1960};  // frame pixels: GL (200, 300) in design points
    EventDispatcher::instance().touchesBegan({t});
    EventDispatcher::instance().touchesEnded({t});
    EXPECT_EQ(pressed, 1);
}
