#pragma once
// The screens around the game, answered by taps on their real buttons as a
// person would: the prompt dialog (consent, tutorial question, notices,
// purchases), a shown interstitial, and the title and game-over buttons.
#include <string>

class MenuScene;

namespace eng {
class Menu;
class Node;
}  // namespace eng

namespace autoplay {

// Taps (down and up) the first visible, enabled button of a menu at its
// centre, through the engine's event dispatcher. False when there is none.
bool TapButton(eng::Node* menu);
// Taps the middle of the screen (what closes a shown interstitial).
void TapScreen();
// The prompt dialog when it is the running scene, else null.
MenuScene* RunningDialog();
// Answers the dialog: No to the tutorial question, else Yes, the play arrow
// or No, whichever shows. False when it holds no button to press (the
// restart notice). `pressed` names the button.
bool AnswerDialog(MenuScene& dialog, std::string* pressed = nullptr);

}  // namespace autoplay
