/*
 * Presses the game's real buttons by sending touches through the engine's event dispatcher.
 * TapButton() and TapScreen() each work out a point and hand it to TapAt(), while AnswerDialog()
 * picks which of a dialog's menus to press.
 */
#include "autoplay/ScreenTaps.h"

#include "dialog/MenuScene.h"
#include "platform/Director.h"
#include "platform/Menu.h"
#include "platform/Touch.h"
#include "progress/Keys.h"

namespace autoplay {

namespace {

// Touch numbers of their own, far from the paddle player's.
int g_nextTouch = 100000;

// Takes a point in GL coordinates and converts it to the frame pixels a touch carries. Both events
// share one new id, so they form a single tap.
void TapAt(eng::Vec2 gl) {
    eng::Touch t;
    t.id = ++g_nextTouch;
    t.viewLocation = eng::Director::instance().glToFramePixels().apply(gl);
    auto& dispatcher = eng::EventDispatcher::instance();
    dispatcher.touchesBegan({t});
    dispatcher.touchesEnded({t});
}

}  // namespace

bool TapButton(eng::Node* node) {
    auto* menu = dynamic_cast<eng::Menu*>(node);
    // A null node fails the cast too, so callers may pass a button that does not exist.
    if (menu == nullptr || !menu->isEnabled() || !menu->isVisibleInTree()) return false;
    for (const auto& child : menu->getChildren()) {
        auto* item = dynamic_cast<eng::MenuItemImage*>(child.get());
        if (item == nullptr || !item->isEnabled() || !item->isVisible()) continue;
        const eng::Size size = item->getContentSize();
        // The centre is taken in the item's own space, (20, 10) for a 40 by 20 button, then
        // converted to world space.
        TapAt(item->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
        return true;
    }
    return false;
}

void TapScreen() {
    auto& director = eng::Director::instance();
    const eng::Vec2 origin = director.getVisibleOrigin();
    const eng::Size visible = director.getVisibleSize();
    TapAt(eng::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
}

MenuScene* RunningDialog() { return eng::Director::instance().runningLayer<MenuScene>(); }

bool AnswerDialog(MenuScene& dialog, std::string* pressed) {
    auto press = [&](eng::Menu* menu, const char* name) {
        if (!TapButton(menu)) return false;
        // Set only after a tap was sent, so `pressed` is unchanged when the answer is false.
        if (pressed) *pressed = name;
        return true;
    };
    // The tutorial's steps wait for the player; the player in code knows the
    // game, and plays it by colours (its games stay those of earlier runs).
    const int code = progress::Get(progress::WhatToUnlock);
    if ((code == MenuScene::TutorialRequest || code == MenuScene::ColourAssistRequest) &&
        press(dialog.GetNoMenu(), "No"))
        return true;
    // Stops at the first menu that takes the tap, so one call presses at most one button.
    return press(dialog.GetYesMenu(), "Yes") || press(dialog.GetPlayArrowMenu(), "play arrow") ||
           press(dialog.GetNoMenu(), "No");
}

}  // namespace autoplay
