/*
 * Runs one game as a scene layer: it owns the Box2D world, the list of game objects and the score,
 * and turns touches and contacts into play. init builds the world and objects and schedules tick.
 * Each tick lets the objects act, steps the world, then copies body positions to the nodes.
 * Contacts arrive during the step and go to at most one rule each, which may score, end the game
 * or start an effect. While a recording or playback is set, tick, the touch handlers and
 * AddScoredBounce also log what happens or compare it with the log.
 */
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

eng::Ref<eng::Scene> Game::scene() {
    auto scene = eng::make<eng::Scene>();
    auto layer = eng::make<Game>();
    if (layer->init()) scene->addChild(layer.get(), 1, 0);
    return scene;
}

Game::Game() = default;

Game::~Game() {
    // The director outlives this layer, so the frame time set for a playback must not stay behind
    // in it.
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
        // Bodies still left once the objects are gone are destroyed here. The successor is read
        // first, because body is gone after the call, and the world goes last, since it owns the
        // bodies' memory.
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
    // The list holds the owning reference; the returned pointer is valid only while the entry
    // stays in the list.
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

    // The ball comes first because the walls are given its pointer. The order of these calls is
    // also the order in which tick and draw visit the objects.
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
        // Comes after setGDPR so that the plugin starts with the player's choice already set. The
        // flag is true for a refusal: a stored 2 passes true, a 1 passes false.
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
        // Only changes of dt are stored, with the frame where they begin. The comparison is exact,
        // since any difference would change the physics of a replay. Frames 1 to 100 at 0.016 and
        // frame 101 at 0.033 leave two entries, {1, 0.016} and {101, 0.033}.
        if (r.frameTimes.empty() || r.frameTimes.back().dt != dt) {
            r.frameTimes.push_back({r.frames, dt});
            CrashTextLine([&](std::string& out) { replay::AppendFrameTime(out, r.frameTimes.back()); });
        }
        CrashTextEnd();
        // The tutorial's lessons change the rules as they go; such a game is not kept.
        if (m_gameHooks->GetShowTutorial()) {
            // r refers into the recording and is dead after this line.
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

    // The counter stops one past SplashFrameCount, so the equality below holds on a single frame
    // and the start menu is opened once. With a count of 100, the 100th frame opens it and the
    // 101st is the last to enter the block.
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

// The body is the master: a position or rotation set on the node alone is overwritten by the next
// call. Bodies without a game object are passed over.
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

// The body must belong to this game's world, since it is removed through getWorld. During a step
// the call does nothing and the body lives on, so a contact rule has to leave a flag or timer for
// later instead.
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

// A null event marks a touch that does not come from the player; during playback only such touches
// get past this test.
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
            // With several touches in one call the last one wins, as each overwrites the paddle's
            // points.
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

// A cancelled gesture is logged under its own phase but otherwise ends like a normal one, tutorial
// test included.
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
    // Box2D gives no promise which body is A, so each pair is tried both ways round.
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
        // tick has already counted this frame before the step, so frames is the number of the
        // current one.
        m_recording->bounces.push_back(m_recording->frames);
        CrashTextLine([&](std::string& out) { replay::AppendBounce(out, m_recording->frames); });
        CrashTextEnd();
    }
    if (m_playback) {
        const std::vector<long>& due = m_playback->bounces;
        // The bounce must fall on the very frame the recording names. With bounces recorded at 40
        // and 95, a second one at frame 97 has 95 noted as the place where the runs part, one at
        // 90 has 90: the earlier of the two. A third has no counterpart and notes its own frame.
        if (m_playBounce >= due.size() || due[m_playBounce] != m_playFrame)
            m_playbackResult = PlaybackResult{
                false, false, m_playBounce < due.size() ? std::min(due[m_playBounce], m_playFrame) : m_playFrame,
                m_playFrame, m_score};
        ++m_playBounce;
    }
    m_scoreText = std::to_string(m_score);
    m_gameHooks->SetScoreLabel(m_scoreText);

    // The unlock raises the number of points between disadvantages, except in an extreme game. If
    // the sum is 6, one comes at 6, 12 and 18.
    const int lessOften = m_extreme ? 0 : progress::Get(progress::DisadvantageLessOftenUnlockLevel);
    if (m_score % (DISADVANTAGE_OCCUR_WHEN_MODULUS + lessOften) == 0) Disadvantage::Instance()->RandomDisadvantage();
}

void Game::BallHitsWall(GameObject* wallObject) {
    // One step can report contacts with two walls in a corner. After a scoring bounce the colours
    // have been dealt again, so a second hit must not be judged by them.
    if (ScoredThisFrame()) return;
    auto* wall = static_cast<Wall*>(wallObject);

    if (SameColor(wall->getColor(), m_ball->getColor())) {
        if (Disadvantage::Instance()->IsBallChangingColor()) m_ball->RandomBallColor();
        PlayRandomSound(0);
        // Comes before RandomWallColors, so the effect gets the colour that was hit.
        m_ball->StartParticleHitWalls(wall->GetWallSide(), wall->getColor());
        wall->SetBrightness(1.0f);
        RandomWallColors();
        AddScoredBounce();
        for (Wall* w : GetWalls()) w->SetWallDimensions();
        // The ball may still be at a wall when the colours change under it. tick lowers this value
        // frame by frame, and until it has fallen to WrongWallGraceLimit a wrong wall does no
        // harm.
        m_wrongWallGrace = WrongWallGraceAfterBounce;
        m_lastScoreTime = m_timePassed;
        return;
    }

    if (m_wrongWallGrace > WrongWallGraceLimit) return;
    // The ball bounces off it like any wall while a beginner learns to aim.
    if (m_gameHooks->TutorialForgivesWrongWalls()) return;
    m_ball->ExplodeBall(true);
    PlayRandomSound(1);
    // The ball can touch further walls after the game has ended; the end itself is set up once.
    if (!m_gameOver) InitGameOver();
    b2Body* body = m_ball->getBody();
    // Changing a velocity is allowed while the world is locked, unlike destroying or moving the
    // body.
    if (body != nullptr && body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(0, 0));
}

// Scores on any wall whatever its colour, and neither deals new colours nor grants grace. After
// game over the effects still play, but AddScoredBounce adds nothing.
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
    // Only flags the jump, as a body cannot be moved during the step.
    m_ball->SetTeleport(true);
    m_ball->SetAnchorPointForDarkHole(1.0f);
    playSound("DarkHoleSound.wav");
}

void Game::PowerUpContact() {
    if (m_gameOver) return;
    // Metres, straight from the body; the ghost keeps them until it can be placed outside the
    // step.
    const b2Vec2 p = m_powerUp->getBody()->GetPosition();
    m_ballGhost->SetX(p.x);
    m_ballGhost->SetY(p.y);
    m_ballGhost->SetIsInGame(true);
    m_ballGhost->SetSpeed(m_ball->GetSpeed());
    m_powerUp->SetTimer(0);
    m_powerUp->setVisible(false);
    if (eng::ParticleSystem* effect = m_powerUp->GetParticlesEffect()) effect->stopSystem();
}

// Effects only: no point, no game over, and no change to m_lastScoreTime.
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

// Deals which walls match the ball. One wall, chosen by the draw, is set to match, and the other
// three take the flags m(0) to m(2) in an order that depends on the case. With none of those flags
// set exactly one wall matches, so the ball still has a wall to score on.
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

    // With flags true, false, false, case 0 makes top and left match, case 1 top and right, case 2
    // bottom and left.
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
