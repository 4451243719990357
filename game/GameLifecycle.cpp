// The Game layer: a game begun, restarted, over and banked; backgrounds; the
// consent question.
#include "game/Game.h"

#include <algorithm>
#include <iterator>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "game/Constants.h"
#include "game/Disadvantage.h"
#include "game/GB2ShapeCache.h"
#include "game/GameData.h"
#include "game/GameHooks.h"
#include "game/GameObject.h"
#include "game/PhysicsLock.h"
#include "objects/Ball.h"
#include "objects/BallGhost.h"
#include "objects/DarkHole.h"
#include "objects/Paddle.h"
#include "objects/PowerUp.h"
#include "objects/Wall.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/ParticleSystem.h"
#include "platform/Texture.h"
#include "progress/Keys.h"
#include "game/GameInternal.h"

using namespace game_internal;

// ---------------------------------------------------------------------------
// Game lifecycle

namespace {
void setShown(eng::Node* node, bool shown) {
    if (node != nullptr) node->setVisible(shown);
}
}  // namespace

void Game::BeginGame(bool extreme) {
    SetExtreme(extreme);  // before Restart: the power-downs read the mode
    Restart();
    SetScore(0);
    SetGameOver(false);
}

void Game::Restart() {
    // A restart asked for while a replay plays (the pause dialog's) ends it first.
    if (m_playback && !m_startingPlayback) StopPlayback();
    BeginRecording();  // before anything draws from the generator
    if (!m_world->IsLocked()) {
        for (b2Body* body = m_world->GetBodyList(); body != nullptr; body = body->GetNext()) {
            if (!body->IsEnabled()) continue;
            body->SetEnabled(false);
            body->SetEnabled(true);
        }
    }
    m_score = 0;
    setShown(m_gameHooks->GetHighScoreLabel(), false);
    for (const auto& object : m_objects) object->Restart();
    m_scoreText = "0";
    setShown(m_gameHooks->GetGameOverLabel(), false);
    Disadvantage::Instance()->Restart();  // reads the mode and the score set above
    RandomWallColors();
    m_gameStartedAtLeastOnce = true;
    m_wrongWallGrace = 0;
}

void Game::InitGameOver() {
    GameHooks& hooks = *m_gameHooks;
    // The tutorial's hint leaves the screen, so the best score always shows.
    hooks.HideTutorialHint();
    setShown(hooks.GetHighScoreLabel(), true);

    setShown(hooks.GetGameOverLabel(), true);
    setShown(hooks.GetPauseButton(), false);
    m_gameOver = true;
    setShown(hooks.GetRestartButton(), true);
    setShown(hooks.GetBackButton(), true);

    m_ball->setSpeed(0);
    hooks.SetScoreLabel(m_scoreText);

    eng::Label* totalLabel = m_extreme ? hooks.GetTotalScoreExtremeLabel() : hooks.GetTotalScoreLabel();
    const char* totalText = m_extreme ? "Total Extreme Bounces: " : "Total Bounces: ";

    Banked banked{};
    if (m_playback) {
        // Watching banks nothing, counts nothing and shows no ad: the labels
        // show the totals as they stand.
        banked = {progress::Get(m_extreme ? progress::TotalScoreExtreme : progress::TotalScore),
                  progress::Get(m_extreme ? progress::TopExtremeScore : progress::TopNormalScore)};
    } else {
        m_bankedScore = m_score;
        if (m_recording) m_recording->score = m_score;
        banked = BankFinishedGame(m_extreme, m_score, m_recording.get());
        if (m_recording) {
            m_lastReplay = std::move(m_recording);
            CrashTextRestart();
            if (onGameRecorded) onGameRecorded(*m_lastReplay);
        }
    }
    if (totalLabel != nullptr) totalLabel->setString(totalText + std::to_string(banked.total));
    if (eng::Label* high = hooks.GetHighScoreLabel()) high->setString("High Score: " + std::to_string(banked.best));

    setShown(hooks.GetTotalScoreLabel(), true);
    setShown(hooks.GetTotalScoreExtremeLabel(), true);

    hooks.GameOverShown();
    if (!m_playback) hooks.ShowAd("");
}

void Game::AbandonGame() {
    if (m_playback) {
        StopPlayback();
        return;
    }
    m_recording.reset();  // left, not finished: no replay
    CrashTextRestart();
    if (m_gameOver || !m_gameStartedAtLeastOnce) return;
    m_gameOver = true;
    m_ball->setSpeed(0);
    m_ball->ExplodeBall(true);
    m_bankedScore = m_score;
    BankFinishedGame(m_extreme, m_score);
}

Game::Banked Game::BankFinishedGame(bool extreme, int score, const replay::Replay* replay) {
    const progress::IntKey& totalKey = extreme ? progress::TotalScoreExtreme : progress::TotalScore;
    const progress::IntKey& bestKey = extreme ? progress::TopExtremeScore : progress::TopNormalScore;

    const Banked banked{progress::AddSaturating(progress::Get(totalKey), score),
                        std::max(progress::Get(bestKey), score)};
    progress::Transaction bookkeeping;
    bookkeeping.Set(progress::AmountOfGameOvers,
                    progress::AddSaturating(progress::Get(progress::AmountOfGameOvers), 1));
    bookkeeping.Set(totalKey, banked.total);
    if (score > progress::Get(bestKey)) {
        bookkeeping.Set(bestKey, score);
        // The best's own game, or none: never the replay of an earlier best.
        bookkeeping.Set(extreme ? progress::BestExtremeReplay : progress::BestNormalReplay,
                        replay != nullptr ? replay::Write(*replay) : std::string());
    }
    // A store that cannot be written says so itself; the game keeps the
    // result in memory and the next commit retries it whole.
    bookkeeping.Commit();
    return banked;
}

void Game::SetBackground(bool advance) {
    if (advance) m_backgroundSelected = m_backgroundSelected > 3 ? 0 : m_backgroundSelected + 1;

    eng::Director& director = eng::Director::instance();
    const eng::Size visible = director.getVisibleSize();
    const eng::Vec2 origin = director.getVisibleOrigin();
    const int proportion = GameData::Instance()->GetScreenProportion();

    // Index 0 shows no picture; 1 to 4 show bg3 to bg6. Only the picture of the
    // previous index in the cycle is looked for, so the cycle goes one step at a time.
    static const char* const Pictures[] = {nullptr, "bg3", "bg4", "bg5", "bg6"};
    const int index = m_backgroundSelected;
    const int previous = index == 0 ? 4 : index - 1;
    if (previous != 0) {
        const int tag = BackgroundTagBase + previous;
        if (eng::Node* old = getChildByTag(tag)) {
            removeChild(old, true);
            eng::TextureCache::instance().removeTextureForKey(PictureName(Pictures[previous], proportion));
        }
    }

    if (index != 0) {
        if (auto picture = eng::Sprite::create(PictureName(Pictures[index], proportion))) {
            const int tag = BackgroundTagBase + index;
            picture->setTag(tag);
            picture->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
            addChild(picture.get(), BackgroundZOrder, tag);
            const eng::Size win = director.getWinSize();
            if (win.width >= LargeBackgroundMinWidth && win.height >= LargeBackgroundMinHeight)
                picture->setScale(LargeBackgroundScale);
        }
    }

    progress::Set(progress::BackgroundSelected, m_backgroundSelected);
}

void Game::ShowGDPR(float) {
    m_gameHooks->SetMenuSceneMainText(ConsentText);
    progress::Set(progress::WhatToUnlock, ShowGDPRRequestCode);
    // The prompt dialog reads the request code and pushes itself above this scene.
    m_gameHooks->PushPromptDialog();
}
