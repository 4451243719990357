#pragma once
// The picture of the simulated interstitial: an opaque screen with a card
// naming the ad and saying how to close it. The director draws it after the
// running scene while an ad is shown, so it is an ordinary part of the frame's
// draw list (screenshots and draw-call counts see it like anything else).
#include "platform/Ads.h"
#include "platform/Node.h"

namespace eng {

class AdCover : public Node {
public:
    // Covers the visible area (origin, size in GL points). The texts use the
    // game's sans-serif font from the asset folders; without it the cover
    // still hides the whole screen.
    static Ref<AdCover> create(const AdConfig& config, Vec2 origin, Size visible);
    Vec2 coveredOrigin() const { return m_origin; }
    Size coveredSize() const { return m_size; }

private:
    Vec2 m_origin;
    Size m_size;
};

}  // namespace eng
