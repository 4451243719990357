#pragma once
// The colour assist: with the "ColourAssist" setting on, every game colour also
// carries a shape (red a triangle, green a circle, blue a square, purple a
// diamond) and the white ball a star, laid over walls and balls so that a
// player who cannot tell the colours apart still reads them. The shapes only
// show the colour; the contact rules still compare colours.
#include <array>

#include <box2d/box2d.h>

#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"

namespace assist {

enum Mark { MarkTriangle = 0, MarkCircle, MarkSquare, MarkDiamond, MarkStar, MarkCount };

// The mark of a game colour (exact comparison, as the contact rules make); -1
// for anything else.
int MarkOf(const b2Color& color);
// The picture's base name (without the screen-class suffix).
const char* MarkPicture(int mark);

// The five mark textures for the device's screen class, held so that they
// outlive a cache purge (null where a picture is missing).
using MarkTextures = std::array<eng::Ref<eng::Texture>, MarkCount>;
MarkTextures LoadMarkTextures();

// A sprite showing `mark`, hidden until its owner shows it.
eng::Ref<eng::Sprite> MakeMarkSprite(const MarkTextures& textures, int mark);
// Switches a mark sprite to the mark of `color`; a colour that has no mark
// hides it.
void ShowMarkOf(eng::Sprite& sprite, const MarkTextures& textures, const b2Color& color);

}  // namespace assist
