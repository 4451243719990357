#pragma once
// The swipe paddle: five bars pivoting on the point where the touch began and
// pointing toward the current touch point. The longer the swipe, the more bars
// become solid. One bounce uses it up; it vanishes shortly after.
#include <array>

#include <box2d/box2d.h>

#include "game/GameObject.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"

class Paddle : public GameObject {
public:
    static constexpr int SKIN_COUNT = 5;

    Paddle();
    ~Paddle() override;

    void Draw() override;
    void Tick(float dt) override;
    void Restart() override;
    const char* getType() override { return "Paddle"; }

    void setFirstTouchXandY(float x, float y);
    void setLastTouchXandY(float x, float y);
    float GetFirstXTouch() const { return m_firstXTouch; }
    float GetFirstYTouch() const { return m_firstYTouch; }
    float GetLastXTouch() const { return m_lastXTouch; }
    float GetLastYTouch() const { return m_lastYTouch; }
    void SetPositionOutsideScreen();

    float GetAngle() const { return m_angle; }
    void SetAngle(float angle) { m_angle = angle; }
    void DisablePaddle(bool disabled) { m_disabled = disabled; }
    bool IsDisabled() const { return m_disabled; }
    void SetPaddleIsShort(bool isShort) { m_paddleIsShort = isShort; }
    bool GetPaddleIsShort() const { return m_paddleIsShort; }

    // Skins.
    void UpdateBarSelected();
    void SetPaddleTexture();
    void ResetColor();
    int GetBarSelected() const { return m_barSelected; }

    // Read-only views for the tests.
    eng::Sprite* GetBar(int index) const { return m_bars.at(index).get(); }
    b2Fixture* GetBarFixture(int index) const { return m_barFixtures.at(index); }
    int GetPaddleUnlockLevel() const { return m_paddleUnlockLevel; }
    float GetDestroyTimer() const { return m_destroyTimer; }
    int ShownBarCount() const;

    // How many bars a swipe of `length` points allows, from the thresholds of
    // the size class (0 small, 1 normal, 2 large), the short-paddle cap and the
    // paddle-length upgrade level.
    static int BarsForLength(float length, int screenProportion, bool paddleIsShort, int unlockLevel);

private:
    void HideAllBars();
    void ShowBar(int index);
    void ReadUnlockLevel();

    float m_angle = 0;
    std::array<b2Fixture*, 5> m_barFixtures{};  // owned by the body; k lies under bar k
    float m_firstXTouch = 0, m_firstYTouch = 0;
    float m_lastXTouch = 0, m_lastYTouch = 0;
    std::array<eng::Ref<eng::Sprite>, 5> m_bars;
    std::array<eng::Ref<eng::Texture>, SKIN_COUNT> m_barTextures;
    bool m_paddleIsShort = false;
    int m_paddleUnlockLevel = 0;
    bool m_disabled = false;
    float m_destroyTimer = 0;
    int m_screenProportion = 1;
    int m_barSelected = 0;
};
