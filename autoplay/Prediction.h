#pragma once
// The geometry the autoplay player reasons with: the play-field as the ball
// meets it, and where a ball moving diagonally at a constant speed will hit
// next. Everything is in engine points (origin bottom-left) and frames; no
// engine or physics types, so it can be checked on its own.
#include <array>

namespace autoplay {

struct Point {
    float x = 0, y = 0;
};

// One wall's inner face. `from`..`to` is the solid part along the wall (x for
// the bottom and top walls, y for the side walls); shrinking walls lose length
// at the `to` end, which moves by `driftPerFrame` (zero or negative).
struct WallFace {
    float inner = 0;
    float from = 0, to = 0;
    float driftPerFrame = 0;
    bool scores = false;  // shows the ball's colour
};

// Faces indexed by FieldSide.
enum FieldSide { SideLeft = 0, SideRight = 1, SideBottom = 2, SideTop = 3 };
struct Field {
    std::array<WallFace, 4> walls;
};

// A ball travelling along one of the four diagonals: `sx`, `sy` are +1 or -1,
// `step` the points it covers per frame along each axis.
struct Motion {
    Point position;
    int sx = 1, sy = 1;
    float step = 1;
    float radius = 10;
};

struct Outcome {
    int side = -1;        // FieldSide of the wall met first
    float frames = 0;     // frames until the ball touches it
    Point at;             // ball centre at that moment
    bool scores = false;  // it meets a wall of its colour, on the solid part, clear of a bad corner
    float margin = 0;     // points of room left to the nearest hazard (wall end, bad corner)
};

// Where the ball goes next, assuming nothing stands in its way.
Outcome PredictNextWall(const Field& field, const Motion& motion);

// The face a side belongs to runs along x (bottom, top) or along y.
bool RunsAlongX(int side);

}  // namespace autoplay
