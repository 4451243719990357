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

namespace {

constexpr int BackgroundZOrder = -4;
constexpr int LogoZOrder = -4;
constexpr float LargeBackgroundScale = 1.35f;
constexpr float LargeBackgroundMinWidth = 1668.0f;
constexpr float LargeBackgroundMinHeight = 2224.0f;
constexpr int ShowGDPRRequestCode = 3030303;
constexpr float ShowGDPRDelay = 0.1f;
constexpr int DarkHoleSwallowParticles = 65;
constexpr int DarkHoleSwallowTimer = 25;
constexpr float SoundVolume = 100.0f;

const char* const SoundFiles[] = {"HitWallSound1.wav",  "HitWallSound2.wav", "HitWallSound3.wav", "explosion1.wav",
                                  "explosion2.wav",     "explosion3.wav",    "ButtonPressed.wav", "PausedSound.wav",
                                  "HitPaddleSound.wav", "DarkHoleSound.wav"};

const char* const ConsentText = "Can we use your data to tailor\nads for you? (Age 16+ required)";

void playSound(const std::string& file) { eng::Audio::instance().play(file, SoundVolume); }

}  // namespace

eng::Ref<eng::Scene> Game::scene() {
    auto scene = eng::make<eng::Scene>();
    auto layer = eng::make<Game>();
    if (layer->init()) scene->addChild(layer.get(), 1, 0);
    return scene;
}

Game::Game() = default;

Game::~Game() {
    if (m_playback) eng::Director::instance().frameTime = nullptr;
    if (crashText != nullptr) crashText->clear();
    // The objects are children of this layer as well as entries of the list:
    // take each out of the tree first so the list's reference is the last one.
    for (auto& object : m_objects) {
        if (!object) continue;
        removeChild(object.get(), true);
        object.reset();
    }
    m_objects.clear();

    if (m_world) {
        b2Body* body = m_world->GetBodyList();
        while (body != nullptr) {
            b2Body* next = body->GetNext();
            destroyPhysicsBody(body);
            body = next;
        }
        m_world.reset();
    }
}

template <class T, class... Args>
T* Game::AddObject(Args&&... args) {
    auto object = eng::make<T>(std::forward<Args>(args)...);
    T* raw = object.get();
    m_objects.emplace_back(std::move(object));
    return raw;
}

bool Game::init() {
    m_onTitleScreen = true;
    if (!progress::Get(progress::NotTheFirstTimeGameRan))
        progress::Set(progress::NotTheFirstTimeGameRan, true, progress::Flush::Later);

    if (!eng::Layer::init()) return false;

    // A broken shape file is reported by the loader; the game still starts and
    // the objects whose shapes are missing say so when they ask for them.
    GB2ShapeCache::getInstance()->addShapesWithFile("shapedefs.plist");

    schedule([this](float dt) { tick(dt); }, "tick");

    m_world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
    m_world->SetAllowSleeping(true);
    m_world->SetContinuousPhysics(true);
    m_world->SetContactListener(this);

    GameData::Instance()->setGamePointer(this);
    m_colourAssist = progress::Get(progress::ColourAssist);
    Disadvantage::Instance()->Start();
    GameData::Instance()->Start();

    m_ball = AddObject<Ball>(POSITION_OUTSIDE_SCREEN, POSITION_OUTSIDE_SCREEN);
    m_paddle = AddObject<Paddle>();
    m_wallTop = AddObject<Wall>(Wall::SIDE_TOP, m_ball);
    m_wallBottom = AddObject<Wall>(Wall::SIDE_BOTTOM, m_ball);
    m_wallRight = AddObject<Wall>(Wall::SIDE_RIGHT, m_ball);
    m_wallLeft = AddObject<Wall>(Wall::SIDE_LEFT, m_ball);
    m_darkHole = AddObject<DarkHole>();
    m_powerUp = AddObject<PowerUp>();
    m_ballGhost = AddObject<BallGhost>();
    for (const auto& object : m_objects) addChild(object.get(), object->getLocalZOrder());

    RandomWallColors();

    m_score = 0;
    m_timePassed = 0;
    m_gameOver = false;
    m_ball->setSpeed(0);
    m_extreme = false;

    m_gameHooks = &GameHooks::Installed();
    m_gameHooks->Start();

    m_gameStartedAtLeastOnce = false;

    const int background = progress::Get(progress::BackgroundSelected);
    m_backgroundSelected = (background >= 0 && background <= 4) ? background : 0;

    m_wrongWallGrace = 0;

    for (const char* sound : SoundFiles) eng::Audio::instance().preload(sound);

    m_screenIsBeingTouched = false;

    const char* logo = "tessaly_logo2x.png";
    switch (GameData::Instance()->GetScreenProportion()) {
        case SCREEN_SMALL: logo = "tessaly_logo2s.png"; break;
        case SCREEN_NORMAL: logo = "tessaly_logo.png"; break;
        default: break;
    }
    m_logo = eng::Sprite::create(logo);
    if (m_logo) {
        const eng::Size visible = eng::Director::instance().getVisibleSize();
        // Half the visible size, without the visible origin.
        m_logo->setPosition(visible.width / 2, visible.height / 2);
        addChild(m_logo.get(), LogoZOrder);
    }
    m_splashFrames = 0;

    m_touchListener = eng::TouchListenerAllAtOnce::create();
    m_touchListener->onTouchesBegan = [this](const std::vector<eng::Touch*>& t, eng::TouchEvent* e) {
        onTouchesBegan(t, e);
    };
    m_touchListener->onTouchesMoved = [this](const std::vector<eng::Touch*>& t, eng::TouchEvent* e) {
        onTouchesMoved(t, e);
    };
    m_touchListener->onTouchesEnded = [this](const std::vector<eng::Touch*>& t, eng::TouchEvent* e) {
        onTouchesEnded(t, e);
    };
    eng::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(m_touchListener, this);

    const int consent = progress::Get(progress::FirstGDPRPrompt);
    if (consent == 0) {
        scheduleOnce([this](float elapsed) { ShowGDPR(elapsed); }, ShowGDPRDelay, "ShowGDPR");
    } else {
        // 1: the player agreed to tailored ads; 2: refused (the catalogue reads
        // any other stored value as 0, never answered).
        eng::AdPlugin::instance().setGDPR(consent != 1);
        eng::AdPlugin::instance().init();
    }
    return true;
}

void Game::tick(float dt) {
    if (m_playback) {
        dt = PlaybackFrameStart(dt);
    } else if (m_recording && !m_gameOver) {
        replay::Replay& r = *m_recording;
        ++r.frames;
        if (r.frameTimes.empty() || r.frameTimes.back().dt != dt) {
            r.frameTimes.push_back({r.frames, dt});
            CrashTextLine([&](std::string& out) { replay::AppendFrameTime(out, r.frameTimes.back()); });
        }
        CrashTextEnd();
        // The tutorial's lessons change the rules as they go; such a game is not kept.
        if (m_gameHooks->GetShowTutorial()) {
            m_recording.reset();
            CrashTextRestart();
        }
    }

    m_timePassed += TIME_PASSED_INCREMENT;  // a frame count, not a time

    for (const auto& object : m_objects) object->Tick(dt);

    if (m_wrongWallGrace > 0) m_wrongWallGrace -= TIME_PASSED_INCREMENT;

    Disadvantage::Instance()->Tick(dt);
    m_gameHooks->tick(dt);

    m_world->Step(dt, 4, 1);  // contacts arrive in BeginContact from here

    SyncBodiesToNodes();

    if (m_playback) PlaybackFrameEnd();

    if (m_splashFrames <= SplashFrameCount) {
        ++m_splashFrames;
        if (m_splashFrames == SplashFrameCount) {
            if (m_logo) m_logo->setOpacity(0);
            SetBackground(false);
            m_gameHooks->ShowStartMenu(true);
        }
    }
}

void Game::SetColourAssist(bool on, Remember remember) {
    m_colourAssist = on;
    if (remember == Remember::Yes) progress::Set(progress::ColourAssist, on);
}

void Game::SyncBodiesToNodes() {
    for (b2Body* body = m_world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        GameObject* object = GameObject::FromBody(body);
        if (object == nullptr) continue;
        const b2Vec2 p = body->GetPosition();
        object->setPosition(p.x * PTM_RATIO, p.y * PTM_RATIO);
        object->setRotation(body->GetAngle() * RADIANS_TO_NODE_DEGREES);
    }
}

void Game::draw(eng::Renderer&, const eng::Affine&, uint32_t) {
    for (const auto& object : m_objects) object->Draw();
}

void Game::destroyPhysicsBody(b2Body* body) {
    if (body == nullptr) return;
    if (!physics::WorldMayChange(*body->GetWorld(),
                                 "Game::destroyPhysicsBody inside b2World::Step (a contact callback)"))
        return;
    b2Fixture* fixture = body->GetFixtureList();
    while (fixture != nullptr) {
        b2Fixture* next = fixture->GetNext();
        body->DestroyFixture(fixture);
        fixture = next;
    }
    getWorld()->DestroyBody(body);
}

GameObject* Game::getBall() const { return m_ball; }

std::vector<Wall*> Game::GetWalls() const { return {m_wallTop, m_wallBottom, m_wallRight, m_wallLeft}; }

// ---------------------------------------------------------------------------
// Touches

namespace {
bool ballShown(Ball* ball) {
    return ball != nullptr && ball->getTexture() != nullptr && ball->getTexture()->isVisible();
}
}  // namespace

void Game::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent* event) {
    if (m_playback && event != nullptr) {
        // The player's own touch, while a replay plays, only stops it.
        StopPlayback();
        return;
    }
    RecordTouches(eng::TouchEvent::Phase::Began, touches);
    m_screenIsBeingTouched = true;
    for (eng::Touch* touch : touches) {
        if (touch == nullptr) break;
        const eng::Vec2 p = touch->getLocation();
        if (ballShown(m_ball) && !m_gameOver) {
            m_paddle->setFirstTouchXandY(p.x, p.y);
            m_paddle->setLastTouchXandY(p.x, p.y);  // a fresh gesture has zero length
        }
    }
}

void Game::onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::TouchEvent* event) {
    if (m_playback && event != nullptr) return;
    RecordTouches(eng::TouchEvent::Phase::Moved, touches);
    for (eng::Touch* touch : touches) {
        if (touch == nullptr) break;
        const eng::Vec2 p = touch->getLocation();
        if (ballShown(m_ball) && !m_gameOver) m_paddle->setLastTouchXandY(p.x, p.y);
    }
}

void Game::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent* event) {
    constexpr float TutorialSwipeLength = 30.0f;
    if (m_playback && event != nullptr) return;
    RecordTouches(event != nullptr && event->phase == eng::TouchEvent::Phase::Cancelled
                      ? eng::TouchEvent::Phase::Cancelled
                      : eng::TouchEvent::Phase::Ended,
                  touches);
    m_screenIsBeingTouched = false;
    for (eng::Touch* touch : touches) {
        if (touch == nullptr) break;
        if (m_gameHooks->GetShowTutorial() && m_gameHooks->GetTutorialIndex() == 0) {
            const float d =
                GameData::Instance()->DistanceFormula(m_paddle->GetFirstXTouch(), m_paddle->GetFirstYTouch(),
                                                      m_paddle->GetLastXTouch(), m_paddle->GetLastYTouch());
            if (d > TutorialSwipeLength) m_gameHooks->Tutorial(1);
        }
    }
}

// ---------------------------------------------------------------------------
// Contact rules. They run inside b2World::Step while the world is locked:
// nothing reached from here creates, destroys or moves a body; they change
// flags, colours, timers, a velocity and stored positions applied later.

void Game::BeginContact(b2Contact* contact) {
    if (contact == nullptr) return;
    GameObject* a = GameObject::FromBody(contact->GetFixtureA()->GetBody());
    GameObject* b = GameObject::FromBody(contact->GetFixtureB()->GetBody());
    if (a == nullptr || b == nullptr) return;

    const char* tagA = a->getType();
    const char* tagB = b->getType();
    auto pair = [&](std::string_view x, std::string_view y) {
        return (GameObject::IsType(tagA, x) && GameObject::IsType(tagB, y)) ||
               (GameObject::IsType(tagA, y) && GameObject::IsType(tagB, x));
    };
    auto which = [&](std::string_view tag) { return GameObject::IsType(tagA, tag) ? a : b; };

    if (pair("Ball", "Wall")) {
        BallHitsWall(which("Wall"));
    } else if (pair("BallGhost", "Wall")) {
        BallGhostHitsWall(which("Wall"));
    } else if (pair("Ball", "Paddle") || pair("BallGhost", "Paddle")) {
        PaddleBounce(contact);
    } else if (pair("Ball", "DarkHole")) {
        DarkHoleContact();
    } else if (pair("Ball", "PowerUp")) {
        PowerUpContact();
    } else if (pair("Ball", "BallGhost")) {
        BallsTouch();
    }
}

void Game::EndContact(b2Contact*) {}

void Game::AddScoredBounce() {
    // Game over has banked the score: a bounce after it (the white ball, or a
    // contact reported after the wrong-wall hit in the same step) would show
    // a point that was never banked.
    if (m_gameOver) return;
    ++m_score;
    if (m_recording) {
        m_recording->bounces.push_back(m_recording->frames);
        CrashTextLine([&](std::string& out) { replay::AppendBounce(out, m_recording->frames); });
        CrashTextEnd();
    }
    if (m_playback) {
        const std::vector<long>& due = m_playback->bounces;
        if (m_playBounce >= due.size() || due[m_playBounce] != m_playFrame)
            m_playbackResult = PlaybackResult{
                false, false, m_playBounce < due.size() ? std::min(due[m_playBounce], m_playFrame) : m_playFrame,
                m_playFrame, m_score};
        ++m_playBounce;
    }
    m_scoreText = std::to_string(m_score);
    m_gameHooks->SetScoreLabel(m_scoreText);

    const int lessOften = m_extreme ? 0 : progress::Get(progress::DisadvantageLessOftenUnlockLevel);
    if (m_score % (DISADVANTAGE_OCCUR_WHEN_MODULUS + lessOften) == 0) Disadvantage::Instance()->RandomDisadvantage();
}

void Game::BallHitsWall(GameObject* wallObject) {
    if (ScoredThisFrame()) return;
    auto* wall = static_cast<Wall*>(wallObject);

    if (SameColor(wall->getColor(), m_ball->getColor())) {
        if (Disadvantage::Instance()->IsBallChangingColor()) m_ball->RandomBallColor();
        PlayRandomSound(0);
        m_ball->StartParticleHitWalls(wall->GetWallSide(), wall->getColor());
        wall->SetBrightness(1.0f);
        RandomWallColors();
        AddScoredBounce();
        for (Wall* w : GetWalls()) w->SetWallDimensions();
        m_wrongWallGrace = WrongWallGraceAfterBounce;
        m_lastScoreTime = m_timePassed;
        return;
    }

    if (m_wrongWallGrace > WrongWallGraceLimit) return;
    // The ball bounces off it like any wall while a beginner learns to aim.
    if (m_gameHooks->TutorialForgivesWrongWalls()) return;
    m_ball->ExplodeBall(true);
    PlayRandomSound(1);
    if (!m_gameOver) InitGameOver();
    b2Body* body = m_ball->getBody();
    if (body != nullptr && body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(0, 0));
}

void Game::BallGhostHitsWall(GameObject* wallObject) {
    if (ScoredThisFrame()) return;
    auto* wall = static_cast<Wall*>(wallObject);
    PlayRandomSound(0);
    m_ballGhost->StartParticleHitWalls(wall->GetWallSide(), wall->getColor());
    wall->SetBrightness(1.0f);
    AddScoredBounce();
    m_lastScoreTime = m_timePassed;
}

void Game::PaddleBounce(b2Contact* contact) {
    // Segments the swipe has not reached yet are sensors.
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) return;
    m_paddle->DisablePaddle(true);
}

void Game::DarkHoleContact() {
    eng::ParticleSystem* particles = m_darkHole->GetParticleSystem();
    const bool byParticles = GameData::Instance()->ParticlesEnabled() && particles != nullptr &&
                             particles->getParticleCount() >= DarkHoleSwallowParticles;
    const bool byTimer = m_darkHole->GetTimerForCollision() >= DarkHoleSwallowTimer;
    if (!byParticles && !byTimer) return;
    m_ball->SetTeleport(true);
    m_ball->SetAnchorPointForDarkHole(1.0f);
    playSound("DarkHoleSound.wav");
}

void Game::PowerUpContact() {
    if (m_gameOver) return;
    const b2Vec2 p = m_powerUp->getBody()->GetPosition();
    m_ballGhost->SetX(p.x);
    m_ballGhost->SetY(p.y);
    m_ballGhost->SetIsInGame(true);
    m_ballGhost->SetSpeed(m_ball->GetSpeed());
    m_powerUp->SetTimer(0);
    m_powerUp->setVisible(false);
    if (eng::ParticleSystem* effect = m_powerUp->GetParticlesEffect()) effect->stopSystem();
}

void Game::BallsTouch() {
    if (ScoredThisFrame()) return;
    m_ball->StartParticleHitWalls(Wall::SIDE_LEFT, m_ball->getColor());
    m_ballGhost->StartParticleHitWalls(Wall::SIDE_RIGHT, b2Color(0, 0, 0));
    if (m_gameStartedAtLeastOnce) playSound("HitPaddleSound.wav");
}

void Game::PlayRandomSound(int kind) {
    const int r = GameData::Instance()->randomSelection(0, 3);  // drawn first, whatever the kind
    const std::string base = kind == 1 ? "explosion" : "HitWallSound";
    playSound(base + std::to_string(r + 1) + ".wav");
}

void Game::RandomWallColors() {
    Wall* top = m_wallTop;
    Wall* bottom = m_wallBottom;
    Wall* right = m_wallRight;
    Wall* left = m_wallLeft;
    const bool before[4] = {top->GetMatchBall(), bottom->GetMatchBall(), right->GetMatchBall(), left->GetMatchBall()};

    // The power-down lists are read afresh for every flag.
    auto m = [](size_t i) {
        const std::vector<bool> matching = Disadvantage::Instance()->GetWallsMatching();
        return i < matching.size() && matching[i];
    };

    switch (GameData::Instance()->randomSelection(0, 4)) {
        case 0:
            top->setMatchBall(m(0));
            bottom->setMatchBall(m(1));
            right->setMatchBall(m(2));
            left->setMatchBall(true);
            break;
        case 1:
            top->setMatchBall(m(0));
            bottom->setMatchBall(m(2));
            right->setMatchBall(true);
            left->setMatchBall(m(1));
            break;
        case 2:
            top->setMatchBall(m(1));
            bottom->setMatchBall(true);
            right->setMatchBall(m(2));
            left->setMatchBall(m(0));
            break;
        default:
            top->setMatchBall(true);
            bottom->setMatchBall(m(2));
            right->setMatchBall(m(1));
            left->setMatchBall(m(0));
            break;
    }

    const bool after[4] = {top->GetMatchBall(), bottom->GetMatchBall(), right->GetMatchBall(), left->GetMatchBall()};
    if (std::equal(std::begin(after), std::end(after), std::begin(before))) {
        // Same arrangement as before: swap once so the walls visibly re-deal.
        const bool t = after[0], b = after[1], r = after[2], l = after[3];
        if (GameData::Instance()->randomSelection(0, 2) == 1) {
            top->setMatchBall(r);
            right->setMatchBall(t);
            bottom->setMatchBall(l);
            left->setMatchBall(b);
        } else {
            top->setMatchBall(l);
            left->setMatchBall(t);
            bottom->setMatchBall(r);
            right->setMatchBall(b);
        }
    }
}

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

// ---------------------------------------------------------------------------
// Replays

namespace {
int ColourSlot(const b2Color& c) {
    if (SameColor(c, COLOR_RED)) return 0;
    if (SameColor(c, COLOR_BLUE)) return 1;
    if (SameColor(c, COLOR_GREEN)) return 2;
    if (SameColor(c, COLOR_PURPLE)) return 3;
    return -1;
}
b2Color ColourOfSlot(int slot) {
    switch (slot) {
        case 0: return COLOR_RED;
        case 1: return COLOR_BLUE;
        case 2: return COLOR_GREEN;
        case 3: return COLOR_PURPLE;
        default: return b2Color(0, 0, 0, 0);
    }
}
}  // namespace

void Game::SetRecordingOn(bool on) {
    m_recordingOn = on;
    if (!on) m_recording.reset();
    CrashTextRestart();
}

void Game::BeginRecording() {
    m_recording.reset();
    if (m_playback || !m_recordingOn) {
        CrashTextRestart();
        return;
    }
    auto r = std::make_unique<replay::Replay>();
    const eng::Size win = eng::Director::instance().getWinSize();
    r->width = static_cast<int>(win.width);
    r->height = static_cast<int>(win.height);
    r->dpi = eng::Device::getDPI();
    r->extreme = m_extreme;
    GDRandom* random = GameData::Instance()->GetRandom();
    if (random == nullptr) {
        CrashTextRestart();
        return;
    }
    r->seed = random->seed();
    r->draws = random->draws();
    r->clock = m_timePassed;
    r->touching = m_screenIsBeingTouched;
    r->ballColour = m_ball->GetColorSlot();
    const std::vector<Wall*> walls = GetWalls();
    for (size_t i = 0; i < walls.size(); ++i) {
        r->wallMatch[i] = walls[i]->GetMatchBall();
        r->wallColour[i] = ColourSlot(walls[i]->getColor());
    }
    r->settings = replay::CurrentSettings();
    // What the game caches rather than reads.
    for (replay::Setting& setting : r->settings) {
        if (setting.name == progress::ParticlesEnabled.name) setting.value = GameData::Instance()->ParticlesEnabled();
        if (setting.name == progress::ColourAssist.name) setting.value = m_colourAssist;
        if (setting.name == progress::BackgroundSelected.name) setting.value = m_backgroundSelected;
    }
    m_recording = std::move(r);
    CrashTextRestart();
}

std::string Game::CurrentReplayText() const {
    if (m_playback) return replay::Write(*m_playback);
    if (!m_recording || m_gameOver) return {};
    replay::Replay cut = *m_recording;
    cut.frames = CutFrames();
    cut.score = m_score;
    cut.finished = false;
    return replay::Write(cut);
}

long Game::CutFrames() const {
    // A touch already handled waits for the next frame's update: the cut
    // takes that frame in, so played back the touch is handled as well.
    const long frames = m_recording->frames;
    return m_recording->touches.empty() ? frames : std::max(frames, m_recording->touches.back().frame);
}

void Game::CrashTextRestart() {
    if (crashText == nullptr) return;
    if (m_playback) {
        crashText->assign(replay::Write(*m_playback));
        crashText->setTail({});
    } else if (m_recording) {  // from its start, while the last game's over is still shown
        m_crashLine.clear();
        replay::AppendHeader(m_crashLine, *m_recording);
        crashText->assign(m_crashLine);
        CrashTextEnd();
    } else {
        crashText->clear();
    }
}

template <class Append>
void Game::CrashTextLine(Append append) {
    if (crashText == nullptr) return;
    m_crashLine.clear();
    append(m_crashLine);
    crashText->append(m_crashLine);
}

void Game::CrashTextEnd() {
    if (crashText == nullptr || !m_recording) return;
    m_crashLine.clear();
    replay::AppendEnd(m_crashLine, CutFrames(), m_score, false);
    crashText->setTail(m_crashLine);
}

void Game::RecordTouches(eng::TouchEvent::Phase phase, const std::vector<eng::Touch*>& touches) {
    if (!m_recording || m_gameOver) return;
    for (const eng::Touch* touch : touches) {
        if (touch == nullptr) break;
        m_recording->touches.push_back({m_recording->frames + 1, phase, touch->id, touch->viewLocation});
        CrashTextLine([&](std::string& out) { replay::AppendTouch(out, m_recording->touches.back()); });
    }
    CrashTextEnd();
}

bool Game::StartPlayback(const replay::Replay& source) {
    const eng::Size win = eng::Director::instance().getWinSize();
    if (source.width != static_cast<int>(win.width) || source.height != static_cast<int>(win.height) ||
        source.dpi != eng::Device::getDPI())
        return false;
    if (m_playback) EndPlayback({});
    m_recording.reset();
    m_playbackResult.reset();

    std::vector<progress::PlaybackValues::Value> values;
    for (const replay::Setting& s : source.settings) values.push_back({s.name, s.value});
    m_playbackValues = std::make_unique<progress::PlaybackValues>(std::move(values));
    GameData* data = GameData::Instance();
    m_savedParticles = data->ParticlesEnabled();
    m_savedColourAssist = m_colourAssist;
    data->SetParticlesEnabled(progress::Get(progress::ParticlesEnabled));
    m_colourAssist = progress::Get(progress::ColourAssist);

    m_playback = std::make_unique<replay::Replay>(source);
    CrashTextRestart();
    m_playTouch = m_playTime = m_playBounce = 0;
    m_playFrame = 0;
    m_playDt = 1.0f / 60.0f;
    if (GDRandom* random = data->GetRandom()) random->Resume(source.seed, source.draws);
    m_timePassed = source.clock;
    // The clock runs over values this session has seen: a bounce time kept
    // from a later game must not block one of the replay's.
    m_lastScoreTime = -1;
    m_screenIsBeingTouched = source.touching;
    m_ball->SetColorSlot(source.ballColour);
    const std::vector<Wall*> walls = GetWalls();
    for (size_t i = 0; i < walls.size(); ++i) {
        walls[i]->setMatchBall(source.wallMatch[i]);
        walls[i]->SetColor(ColourOfSlot(source.wallColour[i]));
    }
    m_startingPlayback = true;
    BeginGame(source.extreme);
    m_startingPlayback = false;
    // The next frame's recorded step, for the whole scene.
    eng::Director::instance().frameTime = [this](float) {
        const replay::Replay& r = *m_playback;
        size_t i = m_playTime;
        float dt = m_playDt;
        while (i < r.frameTimes.size() && r.frameTimes[i].frame <= m_playFrame + 1) dt = r.frameTimes[i++].dt;
        return dt;
    };
    return true;
}

float Game::PlaybackFrameStart(float) {
    const replay::Replay& r = *m_playback;
    ++m_playFrame;
    while (m_playTime < r.frameTimes.size() && r.frameTimes[m_playTime].frame <= m_playFrame)
        m_playDt = r.frameTimes[m_playTime++].dt;
    // The frame's touches, a run of one phase in one call, as they came.
    while (m_playTouch < r.touches.size() && r.touches[m_playTouch].frame <= m_playFrame) {
        const eng::TouchEvent::Phase phase = r.touches[m_playTouch].phase;
        m_playTouches.clear();
        while (m_playTouch < r.touches.size() && r.touches[m_playTouch].frame <= m_playFrame &&
               r.touches[m_playTouch].phase == phase) {
            const replay::TouchLine& line = r.touches[m_playTouch++];
            m_playTouches.push_back(eng::Touch{line.id, line.point});
        }
        std::vector<eng::Touch*> pointers;
        for (eng::Touch& t : m_playTouches) pointers.push_back(&t);
        // Null event: these are the replay's, not the player's.
        switch (phase) {
            case eng::TouchEvent::Phase::Began: onTouchesBegan(pointers, nullptr); break;
            case eng::TouchEvent::Phase::Moved: onTouchesMoved(pointers, nullptr); break;
            default: onTouchesEnded(pointers, nullptr); break;
        }
    }
    return m_playDt;
}

void Game::PlaybackFrameEnd() {
    const replay::Replay& r = *m_playback;
    if (m_playbackResult) {  // a bounce on another frame
        EndPlayback(*m_playbackResult);
        return;
    }
    if (m_playBounce < r.bounces.size() && r.bounces[m_playBounce] <= m_playFrame) {
        // A recorded bounce that did not happen.
        EndPlayback({false, false, r.bounces[m_playBounce], m_playFrame, m_score});
        return;
    }
    if (m_gameOver) {
        const bool reached = r.finished && m_playFrame == r.frames && m_score == r.score;
        EndPlayback({reached, false, reached ? 0 : std::min(m_playFrame, r.frames), m_playFrame, m_score});
        return;
    }
    if (m_playFrame >= r.frames) {
        const bool reached = !r.finished && m_score == r.score;
        EndPlayback({reached, false, reached ? 0 : r.frames, m_playFrame, m_score});
    }
}

void Game::StopPlayback() {
    if (!m_playback) return;
    EndPlayback({false, true, 0, m_playFrame, m_score});
}

void Game::EndPlayback(PlaybackResult result) {
    if (!m_gameOver) {
        // Stopped, diverged or cut short: the game ends here, unbanked.
        m_gameOver = true;
        m_ball->setSpeed(0);
        m_ball->ExplodeBall(true);
    }
    m_playback.reset();
    CrashTextRestart();
    eng::Director::instance().frameTime = nullptr;
    m_playbackValues.reset();
    GameData::Instance()->SetParticlesEnabled(m_savedParticles);
    m_colourAssist = m_savedColourAssist;
    m_playbackResult = result;
    m_gameHooks->ReplayEnded();
    if (onPlaybackEnded) onPlaybackEnded(result);
}
