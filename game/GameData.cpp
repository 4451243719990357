#include "game/GameData.h"

#include <cmath>

#include "game/Constants.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "progress/Keys.h"

GameData* GameData::Instance() { return &eng::Engine::current().single<GameData>(); }

void GameData::Start() {
    m_random = std::make_unique<GDRandom>();
    m_random->randomizeSeed();
    m_dpi = eng::Device::getDPI();

    const eng::Size win = eng::Director::instance().getWinSize();
    m_screenProportion = ScreenProportionFor(win.width, win.height);

    if (progress::Get(progress::GameRanAtleastOnce)) {
        m_particlesEnabled = progress::Get(progress::ParticlesEnabled);
    } else {
        m_particlesEnabled = true;
        progress::Set(progress::ParticlesEnabled, true);
        progress::Set(progress::GameRanAtleastOnce, true);
    }
}

int GameData::ScreenProportionFor(float width, float height) {
    if (height <= MAX_SCREEN_HEIGHT_SMALL) return SCREEN_SMALL;
    // The width is measured against the large threshold too: a 1080 x 1920
    // portrait phone is large, a 1200 x 1600 tablet normal.
    if (width >= MIN_SCREEN_WIDTH_NORMAL && width < MAX_SCREEN_HEIGHT_NORMAL && height < MAX_SCREEN_HEIGHT_NORMAL)
        return SCREEN_NORMAL;
    if (width >= MAX_SCREEN_HEIGHT_NORMAL || height >= MAX_SCREEN_HEIGHT_NORMAL) return SCREEN_LARGE;
    return SCREEN_SMALL;  // narrower than 480 but taller than 480
}

float GameData::DistanceFormula(float x1, float y1, float x2, float y2) const {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

int GameData::randomSelection(int min, int max) {
    if (max == min) return min;
    // Only reachable before Start: an unseeded generator still gives a valid
    // draw.
    if (!m_random) m_random = std::make_unique<GDRandom>();
    return min + static_cast<int>(m_random->random(static_cast<unsigned>(max - min)));
}
