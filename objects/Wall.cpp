#include "objects/Wall.h"

#include <algorithm>
#include <cmath>

#include "game/Constants.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/PhysicsLock.h"
#include "objects/Ball.h"
#include "objects/FieldHelpers.h"
#include "platform/Director.h"

namespace {

constexpr float kFlashStep = 0.05f;
// Both drawing nodes of a wall draw with line width 2.
constexpr float kLineWidth = 2.0f;

bool IsGameColor(const b2Color& c) {
    return SameColor(c, COLOR_RED) || SameColor(c, COLOR_GREEN) || SameColor(c, COLOR_BLUE) ||
           SameColor(c, COLOR_PURPLE);
}

}  // namespace

Wall::Wall(int side, Ball* ball) {
    m_sideWidthDivisor = WALL_WIDTH;
    m_topBottomWidthDivisor = WALL_WIDTH;
    m_screenSize = eng::Director::instance().getWinSize();
    m_wallSide = side;
    m_ball = ball;
    m_brightness = 0;

    m_body = field::CreateStaticBody(*m_game->getWorld(), b2Vec2(0, 0));
    AttachTo(m_body, this);

    SetBandForSide();

    // Boxes in metres. Each reaches a full screen length back past the band's
    // start: a shrinking wall slides its body that way, and the body must still
    // cover what is left of the band.
    const float w = m_screenSize.width;
    const float h = m_screenSize.height;
    const float sideT = w / m_sideWidthDivisor;
    const float flatT = w / m_topBottomWidthDivisor;
    const float p = PTM_RATIO;
    bool hasBox = true;
    switch (side) {
        case SIDE_LEFT: m_shape.SetAsBox(sideT / p / 2, h / p, b2Vec2(sideT / p / 2, 0), 0); break;
        case SIDE_RIGHT: m_shape.SetAsBox(sideT / p / 2, h / p, b2Vec2((w - sideT) / p + sideT / p / 2, 0), 0); break;
        case SIDE_BOTTOM: m_shape.SetAsBox(w / p, flatT / p / 2, b2Vec2(0, flatT / p / 2), 0); break;
        case SIDE_TOP: m_shape.SetAsBox(w / p, flatT / p / 2, b2Vec2(0, (h - flatT) / p + flatT / p / 2), 0); break;
        default: hasBox = false; break;
    }
    if (hasBox) m_fixture = physics::CreateFixture(*m_body, &m_shape, 0.0f);

    m_startPosition = m_body->GetPosition();
    m_resetBody = false;

    m_colorNode = eng::DrawNode::create(kLineWidth);
    addChild(m_colorNode.get());
    m_flashNode = eng::DrawNode::create(kLineWidth);
    addChild(m_flashNode.get(), 1);
}

Wall::~Wall() = default;

void Wall::SetBandForSide() {
    const float w = m_screenSize.width;
    const float h = m_screenSize.height;
    const float sideT = w / m_sideWidthDivisor;
    const float flatT = w / m_topBottomWidthDivisor;
    switch (m_wallSide) {
        case SIDE_LEFT:
            m_origin.Set(0, 0);
            m_xDestination = sideT;
            m_yDestination = h;
            break;
        case SIDE_RIGHT:
            m_origin.Set(w - sideT, 0);
            m_xDestination = w;
            m_yDestination = h;
            break;
        case SIDE_BOTTOM:
            m_origin.Set(0, 0);
            m_xDestination = w;
            m_yDestination = flatT;
            break;
        case SIDE_TOP:
            m_origin.Set(0, h - flatT);
            m_xDestination = w;
            m_yDestination = h;
            break;
        default:
            m_origin.Set(0, 0);
            m_xDestination = 0;
            m_yDestination = 0;
            break;
    }
}

void Wall::SetWallDimensions() {
    SetBandForSide();
    m_resetBody = true;
}

void Wall::Restart() {
    SetWallDimensions();
    // A flash cut short by the new game goes with it.
    m_brightness = 0;
    m_flashNode->clear();
    m_flashNode->setVisible(false);
}

void Wall::Tick(float /*dt*/) {
    const b2Color ballColor = m_ball->getColor();
    if (m_matchBall) {
        if (!SameColor(m_color, ballColor)) m_color = ballColor;
    } else if (SameColor(m_color, ballColor)) {
        RandWallCol(m_color);
    } else if (!IsGameColor(m_color)) {
        RandWallCol(ballColor);
    }

    if (m_resetBody) {
        physics::MoveBody(*m_body, m_startPosition, 0);
        m_resetBody = false;
    }

    // Here rather than in draw: the child list must not change while it is drawn.
    if (m_marks.empty() && m_game->GetColourAssist()) CreateAssistMarks();
}

void Wall::CreateAssistMarks() {
    const bool vertical = m_wallSide == SIDE_LEFT || m_wallSide == SIDE_RIGHT;
    const float length = vertical ? m_screenSize.height : m_screenSize.width;
    const float spacing = GetThickness() * MarkSpacing;
    if (spacing <= 0) return;
    // Enough for the full band; a shrunken band hides the ones past its end.
    const int count = std::max(1, static_cast<int>(length / spacing));
    m_markTextures = assist::LoadMarkTextures();
    for (int i = 0; i < count; ++i) {
        eng::Ref<eng::Sprite> mark = assist::MakeMarkSprite(m_markTextures, assist::MarkCircle);
        // Above the flash, so the shape shows through it.
        addChild(mark.get(), 2);
        m_marks.push_back(std::move(mark));
    }
}

void Wall::PlaceAssistMarks(bool show) {
    if (m_marks.empty()) return;
    const bool vertical = m_wallSide == SIDE_LEFT || m_wallSide == SIDE_RIGHT;
    const float thickness = GetThickness();
    const float spacing = thickness * MarkSpacing;
    const float fullLength = vertical ? m_screenSize.height : m_screenSize.width;
    // Centred on the full band, the first and last a spacing's half or more
    // from the corners, where the walls overlap.
    const float first = (fullLength - (static_cast<float>(m_marks.size()) - 1) * spacing) / 2;
    const float across = vertical ? (m_origin.x + m_xDestination) / 2 : (m_origin.y + m_yDestination) / 2;
    const float start = vertical ? m_origin.y : m_origin.x;
    const float end = vertical ? m_yDestination : m_xDestination;
    for (size_t i = 0; i < m_marks.size(); ++i) {
        eng::Sprite& mark = *m_marks[i];
        const float along = first + static_cast<float>(i) * spacing;
        const eng::Size size = mark.getContentSize();
        const float half = thickness * MarkSize / 2;
        // Only whole marks inside the band: a shrinking band drops them one by one.
        const bool inside = along - half >= start && along + half <= end;
        if (!show || !inside || size.width <= 0) {
            mark.setVisible(false);
            continue;
        }
        assist::ShowMarkOf(mark, m_markTextures, m_color);
        if (assist::MarkOf(m_color) < 0) continue;
        mark.setScale(thickness * MarkSize / size.width);
        mark.setPosition(vertical ? eng::Vec2{across, along} : eng::Vec2{along, across});
        mark.setVisible(true);
    }
}

void Wall::RandWallCol(b2Color avoid) {
    const int i = GameData::Instance()->randomSelection(0, 3);
    const b2Color* choices = nullptr;
    static const b2Color kAvoidBlue[3] = {COLOR_PURPLE, COLOR_GREEN, COLOR_RED};
    static const b2Color kAvoidPurple[3] = {COLOR_GREEN, COLOR_BLUE, COLOR_RED};
    static const b2Color kAvoidRed[3] = {COLOR_GREEN, COLOR_BLUE, COLOR_PURPLE};
    static const b2Color kAvoidGreen[3] = {COLOR_PURPLE, COLOR_RED, COLOR_BLUE};
    if (SameColor(avoid, COLOR_BLUE))
        choices = kAvoidBlue;
    else if (SameColor(avoid, COLOR_PURPLE))
        choices = kAvoidPurple;
    else if (SameColor(avoid, COLOR_RED))
        choices = kAvoidRed;
    else if (SameColor(avoid, COLOR_GREEN))
        choices = kAvoidGreen;
    if (choices) m_color = choices[i];
}

void Wall::draw(eng::Renderer& /*renderer*/, const eng::Affine& /*transform*/, uint32_t /*flags*/) {
    // The nodes are children of this wall, so shapes set here show this frame.
    const eng::Vec2 from{m_origin.x, m_origin.y};
    const eng::Vec2 to{m_xDestination, m_yDestination};
    const bool started = m_game->GetGameStartedAtLeastOnce();
    if (started) {
        m_colorNode->clear();
        m_colorNode->drawSolidRect(from, to, field::Opaque(m_color));
    }
    PlaceAssistMarks(started && m_game->GetColourAssist());
    if (m_brightness > 0) {
        m_brightness -= kFlashStep;
        m_flashNode->clear();
        // The last step lands just below zero: drawn fully transparent.
        const float white = std::max(0.0f, m_brightness);
        m_flashNode->drawSolidRect(from, to, {white, white, white, white});
        // A spent flash shows nothing; leaving it out of the frame saves a
        // band-sized blend on every later frame.
        m_flashNode->setVisible(white > 0);
    }
}
