#pragma once
// The player's ball: a dynamic body kept at a constant diagonal speed, a sprite
// showing the selected skin, a coloured halo behind it, a trail, an explosion
// burst and two wall-splash systems.
#include <array>
#include <vector>

#include <box2d/box2d.h>

#include "game/Constants.h"
#include "game/GameObject.h"
#include "objects/ColourAssist.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"

class Ball : public GameObject {
public:
    // Number of skins a player can pick; "ballSelected" holds 0 to SKIN_COUNT - 1.
    static constexpr int SKIN_COUNT = 21;

    Ball(float x, float y);
    ~Ball() override;

    void Draw() override;
    void Tick(float dt) override;
    void Restart() override;
    const char* getType() override { return "Ball"; }

    // 0 (+,-), 1 (-,+), 2 (-,-), 3 (+,+); -1 draws one at random.
    void RandomDirection(int direction);
    // The burst; with `hide` the ball also disappears.
    void ExplodeBall(bool hide);
    // A splash aimed away from wall `side` (1 left, 2 right, 3 bottom, 4 top).
    void StartParticleHitWalls(int side, b2Color color);
    // Adds the ball shape's fixtures and sets both sprites' anchor from it.
    void FixAchorPoint();

    void setSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }
    void SetTeleport(bool teleport) { m_teleport = teleport; }
    bool GetTeleport() const { return m_teleport; }
    void SetAnchorPointForDarkHole(float anchor) { m_darkHoleAnchor = anchor; }
    float GetAnchorPointForDarkHole() const { return m_darkHoleAnchor; }
    b2Vec2 GetLastDirection() const { return m_lastDirection; }
    eng::ParticleSystem* GetParticleHitWall() const { return m_particleHitWall[0].get(); }

    // Colours and skins.
    b2Color getColor() const { return m_color; }
    void RandomBallColor();
    // The colour by slot (0 red, 1 blue, 2 green, 3 purple; -1 none of
    // them): a replay starts from the colour its game's ball had.
    int GetColorSlot() const { return ColorSlot(m_color); }
    void SetColorSlot(int slot);
    void SetBallTexture();
    int GetBallColorChangeFreqUnlock() const { return m_colorChangeLevel; }

    // Read-only views for the HUD and the tests.
    int GetBallSkin() const { return m_ballSkin; }
    int GetStuckCounter() const { return m_stuckCounter; }
    float GetRotation() const { return m_rotation; }
    eng::Sprite* getHueSprite() const { return m_hueSprite.get(); }
    eng::ParticleSystem* GetParticleHitWall(int index) const { return m_particleHitWall.at(index).get(); }
    eng::ParticleSystem* GetTrailParticles() const { return m_trailParticles.get(); }
    eng::ParticleSystem* GetExplosionParticles() const { return m_explosionParticles.get(); }
    // The colour assist's mark at the ball's centre (null until the assist is first on).
    eng::Sprite* GetAssistMark() const { return m_assistMark.get(); }

    // Skin kinds: a colour skin has a picture per colour, a one-picture skin
    // shows the colour through its halo. A stored index outside 0 to 20 shows
    // the normal ball (skin 0).
    static int SkinOrDefault(int storedSkin);
    static bool IsColorSkin(int skin);

private:
    // Colour order inside one colour skin: red, blue, green, purple.
    using ColorTextures = std::array<eng::Ref<eng::Texture>, 4>;

    void SetVelocity(b2Vec2 v);
    void LoadSkinTextures();
    void ReadColorChangeLevel();
    void Teleport();
    static int ColorSlot(const b2Color& color);  // 0..3, or -1 for none of the four
    eng::Texture* ColorSkinTexture(int skin, int colorSlot) const;

    b2Color m_color{1, 0, 0, 1};
    float m_speed = 0;
    eng::Size m_screenSize;
    std::array<ColorTextures, 9> m_colorSkinTextures;  // skins 0, 13, 14, ..., 20
    ColorTextures m_hueTextures;
    eng::Ref<eng::Texture> m_blackBallTexture;
    std::vector<eng::Ref<eng::Texture>> m_singleSkinTextures;  // skins 2 to 12
    bool m_teleport = false;
    int m_colorChangeLevel = 0;
    eng::Ref<eng::Sprite> m_hueSprite;
    float m_rotation = 0;
    int m_ballSkin = 0;
    int m_stuckCounter = 0;
    std::array<eng::Ref<eng::ParticleSystem>, AMOUNT_OF_PARTICLE_SYSTEM_FOR_BALL> m_particleHitWall;
    eng::Ref<eng::ParticleSystem> m_trailParticles;
    eng::Ref<eng::ParticleSystem> m_explosionParticles;
    float m_darkHoleAnchor = 1.0f;
    float m_hueDarkHoleAnchor = 0.5f;
    b2Vec2 m_lastDirection{0, 0};
    assist::MarkTextures m_markTextures;
    eng::Ref<eng::Sprite> m_assistMark;  // a child of the ball's sprite
};
