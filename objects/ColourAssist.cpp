/*
 * Ties the four game colours to shape marks and supplies the textures and sprites that draw them.
 * A texture set is loaded first, a sprite is made from it, and ShowMarkOf then switches that
 * sprite as the colour changes.
 */
#include "objects/ColourAssist.h"

#include "game/Constants.h"
#include "game/GameData.h"
#include "objects/FieldHelpers.h"

namespace assist {

int MarkOf(const b2Color& color) {
    if (SameColor(color, COLOR_RED)) return MarkTriangle;
    if (SameColor(color, COLOR_GREEN)) return MarkCircle;
    if (SameColor(color, COLOR_BLUE)) return MarkSquare;
    if (SameColor(color, COLOR_PURPLE)) return MarkDiamond;
    return -1;
}

const char* MarkPicture(int mark) {
    switch (mark) {
        case MarkTriangle: return "AssistTriangle";
        case MarkCircle: return "AssistCircle";
        case MarkSquare: return "AssistSquare";
        case MarkDiamond: return "AssistDiamond";
        case MarkStar: return "AssistStar";
        default: return "";
    }
}

MarkTextures LoadMarkTextures() {
    const int screenClass = GameData::Instance()->GetScreenProportion();
    MarkTextures textures;
    // The Mark value is the array index, so the enumerators must run from 0 without gaps and
    // MarkCount must stay last.
    for (int mark = 0; mark < MarkCount; ++mark)
        textures[mark] = field::LoadTexture(PictureName(MarkPicture(mark), screenClass));
    return textures;
}

eng::Ref<eng::Sprite> MakeMarkSprite(const MarkTextures& textures, int mark) {
    eng::Ref<eng::Sprite> sprite = eng::make<eng::Sprite>();
    if (mark >= 0 && mark < MarkCount) field::ShowTexture(*sprite, textures[mark]);
    sprite->setVisible(false);
    return sprite;
}

// This can hide the sprite but does not show it: after a colour without a mark, the owner must
// make it visible again.
void ShowMarkOf(eng::Sprite& sprite, const MarkTextures& textures, const b2Color& color) {
    const int mark = MarkOf(color);
    // The test for -1 comes first because that value must not index the array.
    if (mark < 0 || !textures[mark]) {
        sprite.setVisible(false);
        return;
    }
    if (sprite.getTexture() != textures[mark].get()) sprite.setTexture(textures[mark].get());
}

}  // namespace assist
