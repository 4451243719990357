#pragma once
// One of the four walls: a static box body along a screen edge, drawn as a solid
// band in one of the four game colours, flashing white when the ball scores on it.
#include <box2d/box2d.h>

#include <vector>

#include "game/GameObject.h"
#include "objects/ColourAssist.h"
#include "platform/DrawNode.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

class Ball;

class Wall : public GameObject {
public:
    // Sides.
    static constexpr int SIDE_LEFT = 1;
    static constexpr int SIDE_RIGHT = 2;
    static constexpr int SIDE_BOTTOM = 3;
    static constexpr int SIDE_TOP = 4;

    Wall(int side, Ball* ball);
    ~Wall() override;

    void Draw() override {}
    void Tick(float dt) override;
    void Restart() override;
    const char* getType() override { return "Wall"; }
    // Redraws the band and the flash once per rendered frame.
    void draw(eng::Renderer& renderer, const eng::Affine& transform, uint32_t flags) override;

    // Full-size band again; the body goes back on the next Tick.
    void SetWallDimensions();
    // A random game colour other than `avoid` (unchanged when `avoid` is none of the four).
    void RandWallCol(b2Color avoid);

    b2Color getColor() const { return m_color; }
    void SetColor(b2Color color) { m_color = color; }
    void setMatchBall(bool match) { m_matchBall = match; }
    bool GetMatchBall() const { return m_matchBall; }
    float GetXDestination() const { return m_xDestination; }
    void SetXDestination(float x) { m_xDestination = x; }
    float GetYDestination() const { return m_yDestination; }
    void SetYDestination(float y) { m_yDestination = y; }
    void SetBrightness(float brightness) { m_brightness = brightness; }
    float GetBrightness() const { return m_brightness; }
    int GetWallSide() const { return m_wallSide; }

    // Read-only views for the tests.
    b2Vec2 GetOrigin() const { return m_origin; }
    b2Fixture* GetFixture() const { return m_fixture; }
    eng::DrawNode* GetColorNode() const { return m_colorNode.get(); }
    eng::DrawNode* GetFlashNode() const { return m_flashNode.get(); }
    float GetThickness() const { return m_screenSize.width / m_sideWidthDivisor; }
    // The colour assist's marks along the band (none until the assist is first on).
    const std::vector<eng::Ref<eng::Sprite>>& GetAssistMarks() const { return m_marks; }

    // Lengthwise distance between two marks, in band thicknesses.
    static constexpr float MarkSpacing = 3.0f;
    // A mark's size across the band, as a share of the band's thickness.
    static constexpr float MarkSize = 0.8f;

private:
    void SetBandForSide();
    void CreateAssistMarks();
    void PlaceAssistMarks(bool show);

    eng::Size m_screenSize;
    int m_wallSide = 0;
    b2Vec2 m_origin{0, 0};
    float m_xDestination = 0;
    float m_yDestination = 0;
    b2Fixture* m_fixture = nullptr;  // owned by the body
    b2PolygonShape m_shape;
    b2Color m_color{0, 0, 0, 0};
    bool m_matchBall = false;
    Ball* m_ball = nullptr;
    b2Vec2 m_startPosition{0, 0};
    bool m_resetBody = false;
    float m_brightness = 0;
    eng::Ref<eng::DrawNode> m_colorNode;
    eng::Ref<eng::DrawNode> m_flashNode;
    float m_sideWidthDivisor = 0;
    float m_topBottomWidthDivisor = 0;
    // Made once, the first time the assist is on, so a player who never turns
    // it on has the same nodes as before.
    assist::MarkTextures m_markTextures;
    std::vector<eng::Ref<eng::Sprite>> m_marks;
};
