#include "autoplay/Prediction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autoplay {

bool RunsAlongX(int side) { return side == SideBottom || side == SideTop; }

namespace {

// Frames until the ball's edge reaches the face ahead of it on one axis.
float FramesTo(float centre, float radius, int direction, float lowFace, float highFace, float step) {
    const float gap = direction > 0 ? highFace - radius - centre : centre - radius - lowFace;
    return std::max(0.0f, gap / step);
}

// Room left on the solid part of `face` for a ball centred at `along`.
float ExtentMargin(const WallFace& face, float along, float frames) {
    const float to = face.to + face.driftPerFrame * frames;
    return std::min(along - face.from, to - along);
}

}  // namespace

Outcome PredictNextWall(const Field& field, const Motion& m) {
    const auto& w = field.walls;
    const float tx = FramesTo(m.position.x, m.radius, m.sx, w[SideLeft].inner, w[SideRight].inner, m.step);
    const float ty = FramesTo(m.position.y, m.radius, m.sy, w[SideBottom].inner, w[SideTop].inner, m.step);
    const int xSide = m.sx > 0 ? SideRight : SideLeft;
    const int ySide = m.sy > 0 ? SideTop : SideBottom;

    Outcome out;
    const bool xFirst = tx < ty;
    out.side = xFirst ? xSide : ySide;
    out.frames = std::min(tx, ty);
    out.at = {m.position.x + m.sx * m.step * out.frames, m.position.y + m.sy * m.step * out.frames};

    const WallFace& face = w[out.side];
    const float along = RunsAlongX(out.side) ? out.at.x : out.at.y;
    out.margin = ExtentMargin(face, along, out.frames);

    // Near a corner the ball touches the other wall almost at once; that is
    // only harmless when the other wall would score as well.
    const int otherSide = xFirst ? ySide : xSide;
    const float cornerGap = std::fabs(tx - ty) * m.step;
    if (!w[otherSide].scores) out.margin = std::min(out.margin, cornerGap);

    out.scores = face.scores && out.margin > 0;
    return out;
}

}  // namespace autoplay
