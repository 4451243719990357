#include "classic/CTClassic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "ads/AdsManager.h"
#include "game/GB2ShapeCache.h"
#include "game/GDRandom.h"
#include "maths/Maths.h"
#include "platform/Audio.h"
#include "platform/Director.h"

namespace {

constexpr float PointsPerMetre = 32.0f;
constexpr float RadiansToClockwiseDegrees = -57.29578f;
constexpr float SoundVolume = 100.0f;
constexpr float FrameInterval = 1.0f / 60.0f;
constexpr float BarParkX = 5000000.0f, BarParkY = 500000.0f;          // metres, at start
constexpr float BarRemovedX = 50000000.0f, BarRemovedY = 5000000.0f;  // metres, after a hit
constexpr float LeaderboardX = 50.0f, LeaderboardY = 32.0f;
constexpr float PictureMargin = 6.0f;  // points kept clear beside a fitted picture
constexpr float SideLineMarkWidth = 1.5f;
constexpr float SideLineInset = 4.0f;  // least distance of a side line from a cropped edge

const char* const ShapeFile = "shapedefs2.plist";
const char* const BallShape = "ballOG";
const char* const BarShape = "barOG2x";
const char* const SpikesShape = "realspikes12s";
const char* const ScoreSounds[] = {"points2.mp3", "points1.mp3", "points4.mp3"};
const char* const BoomSound = "boom.wav";

// The score lives in static storage: a new classic scene starts it again at 0.
int16_t g_score = 0;

b2Vec2 toMetres(eng::Vec2 p) { return {p.x / PointsPerMetre, p.y / PointsPerMetre}; }

// A draw from a fresh generator seeded from the clock in whole seconds, so it
// gives the same answer for a whole second.
unsigned drawThisSecond(unsigned n) {
    GDRandom random;
    random.randomizeSeed();
    return random.random(n);
}

eng::Sprite* spriteOf(b2Body* body) { return reinterpret_cast<eng::Sprite*>(body->GetUserData().pointer); }

// A zero-thickness box, as Box2D's SetAsBox builds it with one half extent 0.
void addLine(b2Body* body, float halfWidth, float halfHeight, b2Vec2 centre) {
    b2PolygonShape line;
    line.SetAsBox(halfWidth, halfHeight, centre, 0.0f);
    body->CreateFixture(&line, 0.0f);
}

}  // namespace

// ---- entry ----

eng::Ref<eng::Scene> CTClassic::scene() {
    auto scene = eng::make<eng::Scene>();
    auto layer = eng::make<CTClassic>();
    if (layer->init()) scene->addChild(layer.get());
    return scene;
}

void CTClassic::EnterClassicMode() {
    eng::Director& director = eng::Director::instance();
    if (!director.hasView()) director.createView("Four Walls", eng::GLContextAttrs{8, 8, 8, 8, 24, 8, 0});
    director.setContentScaleFactor(ContentScale);
    director.setDesignResolutionSize(DesignWidth, DesignHeight, eng::ResolutionPolicy::NoBorder);
    director.setDisplayStats(false);
    director.setAnimationInterval(FrameInterval);
    eng::Ref<eng::Scene> classic = scene();
    director.pushScene(classic.get());
}

void CTClassic::LeaveClassicMode() {
    eng::Director& director = eng::Director::instance();
    if (director.sceneCount() < 2 || director.runningLayer<CTClassic>() == nullptr) return;
    director.popScene();
    // The game beneath lays itself out in frame pixels.
    director.clearDesignResolution();
    director.setContentScaleFactor(1.0f);
}

void CTClassic::menuBack(eng::MenuItemImage*) {
    PlaySoundEffect("ButtonPressed.wav");
    LeaveClassicMode();
}

CTClassic::CTClassic() = default;

CTClassic::~CTClassic() {
    // The world goes first: its bodies point at sprites this layer holds.
    m_world.reset();
}

int16_t CTClassic::getScore() { return g_score; }

void CTClassic::SetScore(int16_t score) { g_score = score; }

// ---- building ----

bool CTClassic::init() {
    const eng::Director& director = eng::Director::instance();
    const eng::Size win = director.getWinSize();
    const float w = win.width, h = win.height;
    m_visibleOrigin = director.getVisibleOrigin();
    m_visibleSize = director.getVisibleSize();

    // 1. The flashing background, behind everything else.
    m_backgroundNode = eng::DrawNode::create(2.0f);
    addChild(m_backgroundNode.get());

    // 2. Sounds and shapes.
    m_scoreCooldown = 1.0f;
    eng::Audio& audio = eng::Audio::instance();
    for (const char* sound : {"points2.mp3", "points1.mp3", "points4.mp3", BoomSound}) audio.preload(sound);
    GB2ShapeCache::getInstance()->addShapesWithFile(ShapeFile);

    // 3.
    g_score = 0;
    m_removeBar = false;
    m_gameOver = false;
    m_restartCountdown = 0;

    // 4.
    m_world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
    m_world->SetAllowSleeping(true);
    m_world->SetContinuousPhysics(true);
    m_world->SetContactListener(this);

    // 5. Edge lines along the bottom and top, and the two scoring side lines.
    // No-border crops the design area on one axis; on 4:3 screens the top
    // and bottom 27 points do not show, so the edges (and the spike rows
    // below) follow the visible area. Where nothing is cropped vertically
    // they lie at 0 and H.
    const float bottom = m_visibleOrigin.y;
    const float top = m_visibleOrigin.y + m_visibleSize.height;
    b2BodyDef edges;
    edges.type = b2_staticBody;
    edges.position = toMetres({w / 2, (top + bottom) / 2});
    m_edgesBody = m_world->CreateBody(&edges);
    const float halfSpan = (top - bottom) / 2 / PointsPerMetre;
    addLine(m_edgesBody, w / 2 / PointsPerMetre, 0.0f, {0.0f, -halfSpan});
    addLine(m_edgesBody, w / 2 / PointsPerMetre, 0.0f, {0.0f, halfSpan});

    // The side lines stand at 0.1 W and 0.9 W; a screen narrower than 9:16
    // would crop them, so they keep a few points inside the visible width.
    const float left = std::max(w / 2 - w / 2.5f, m_visibleOrigin.x + SideLineInset);
    const float right = std::min(w / 2 + w / 2.5f, m_visibleOrigin.x + m_visibleSize.width - SideLineInset);
    b2BodyDef sides;
    sides.type = b2_staticBody;
    sides.position = toMetres({w / 2, h / 2});
    m_sideLinesBody = m_world->CreateBody(&sides);
    addLine(m_sideLinesBody, 0.0f, h / 2 / PointsPerMetre, {(left - w / 2) / PointsPerMetre, 0.0f});
    addLine(m_sideLinesBody, 0.0f, h / 2 / PointsPerMetre, {(right - w / 2) / PointsPerMetre, 0.0f});

    // The side lines score, so the player sees where they are.
    m_sideLineMarks = eng::DrawNode::create();
    const eng::Color4F mark{0.22f, 0.22f, 0.22f, 0.22f};
    for (float x : {left, right})
        m_sideLineMarks->drawSolidRect({x - SideLineMarkWidth / 2, bottom}, {x + SideLineMarkWidth / 2, top}, mark);
    addChild(m_sideLineMarks.get());

    // 6. Ball and pictures, the bar, the two spike rows.
    addNewSpriteWithCoords({w / 2, h / 1.5f});
    schedule([this](float dt) { tick(dt); }, "tick");
    addNewBarWithCoords({w / 2, h / 2});
    addNewSpikesWithCoords({w / 2, top - SpikeRowInset});
    addNewSpikesWithCoords({w / 2, bottom + SpikeRowInset});

    // 7. The score, on top of everything.
    m_scoreLabel = eng::Label::createWithTTF("0", "fonts/Courier New.ttf", 50, true);
    if (m_scoreLabel) {
        // The white waiting ball and the flashing backgrounds sit behind the
        // score: a dark edge keeps it readable on all of them.
        m_scoreLabel->setOutline(3.0f);
        m_scoreLabel->setPosition(w / 2, h / 2);
        addChild(m_scoreLabel.get());
    }

    // What a paused game shows above it, hidden until then.
    m_pausedLabel = eng::Label::createWithTTF("Paused", "fonts/Courier New.ttf", 40, true);
    m_pausedHint = eng::Label::createWithTTF("Tap to play on", "fonts/Courier New.ttf", 20, true);
    for (const auto& [label, y] :
         {std::pair{m_pausedLabel.get(), h / 2 + 70}, std::pair{m_pausedHint.get(), h / 2 - 50}}) {
        if (label == nullptr) continue;
        label->setOutline(3.0f);
        label->setPosition(w / 2, y);
        label->setVisible(false);
        addChild(label, 3);
    }

    // The way back to the title: in the bottom-left corner, where game-over
    // taps are ignored, over the first spikes of the bottom row.
    m_backMenu = eng::Menu::create();
    m_backMenu->setPosition(0, 0);
    if (auto back = eng::MenuItemImage::create("BackClassic_Default.png", "BackClassic_Selected.png",
                                               [this](eng::MenuItemImage* b) { menuBack(b); })) {
        const eng::Size s = back->getContentSize();
        back->setPosition(m_visibleOrigin.x + s.width / 2, m_visibleOrigin.y + s.height / 2);
        m_backMenu->addItem(back.get());
    }
    addChild(m_backMenu.get(), 2);

    // 8.
    m_touchListener = eng::TouchListenerAllAtOnce::create();
    m_touchListener->onTouchesEnded = [this](const std::vector<eng::Touch*>& touches, eng::TouchEvent* event) {
        TouchesEnded(touches, event);
    };
    eng::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(m_touchListener, this);
    return true;
}

void CTClassic::FitToVisibleWidth(eng::Sprite* sprite) const {
    if (!sprite) return;
    const float room = m_visibleSize.width - 2 * PictureMargin;
    const float width = sprite->getContentSize().width;
    if (width > room && width > 0) sprite->setScale(room / width);
}

void CTClassic::addNewSpriteWithCoords(eng::Vec2 p) {
    const eng::Size win = eng::Director::instance().getWinSize();
    const float w = win.width, h = win.height;

    // 1.
    m_ballSprite = eng::Sprite::create("ballOld@2x.png");
    if (!m_ballSprite) m_ballSprite = eng::make<eng::Sprite>();
    m_ballSprite->setPosition(p);
    addChild(m_ballSprite.get());

    // 2. The overlay pictures; the pictures are 280 points wide and phones
    // show 270 of the 320, so they are fitted to what shows.
    auto picture = [this](const char* file) {
        eng::Ref<eng::Sprite> sprite = eng::Sprite::create(file);
        if (!sprite) sprite = eng::make<eng::Sprite>();
        FitToVisibleWidth(sprite.get());
        return sprite;
    };
    m_gameOverSprite = picture("gameover.png");
    m_titleSprite = picture("tittle.png");
    m_howToSprite = picture("how.png");
    m_gameOverSprite->setPosition(Offscreen, Offscreen);
    m_titleSprite->setPosition(w / 2, h / 1.5f);
    m_howToSprite->setPosition(w / 2, h / 3.5f);

    // 3.
    m_leaderboardSprite = picture("Button_Leaderboard.png");
    m_leaderboardSprite->setPosition(LeaderboardX, LeaderboardY);
    m_leaderboardSprite->setVisible(false);
    addChild(m_leaderboardSprite.get(), 1);
    addChild(m_howToSprite.get(), 0);
    addChild(m_gameOverSprite.get(), 0);
    addChild(m_titleSprite.get(), 0);

    // 4. The ball waits, static, at the centre.
    m_ballBody = CreateShapedBody(m_ballSprite.get(), b2_staticBody, toMetres(p), BallShape);
    m_ballBody->SetTransform(toMetres({w / 2, h / 2}), 0.0f);
}

void CTClassic::addNewBarWithCoords(eng::Vec2 p) {
    eng::Ref<eng::Sprite> bar = eng::Sprite::create("barOld@2x.png");
    if (!bar) bar = eng::make<eng::Sprite>();
    bar->setPosition(p);
    addChild(bar.get());
    m_barBody = CreateShapedBody(bar.get(), b2_kinematicBody, {BarParkX, BarParkY}, BarShape);
}

void CTClassic::addNewSpikesWithCoords(eng::Vec2 p) {
    eng::Ref<eng::Sprite> spikes = eng::Sprite::create("realspikes1.png");
    if (!spikes) spikes = eng::make<eng::Sprite>();
    spikes->setPosition(p);
    spikes->setScaleY(2.0f);
    addChild(spikes.get());
    m_spikeBodies.push_back(CreateShapedBody(spikes.get(), b2_staticBody, toMetres(p), SpikesShape));
}

b2Body* CTClassic::CreateShapedBody(eng::Sprite* sprite, b2BodyType type, b2Vec2 position, const char* shape) {
    b2BodyDef def;
    def.type = type;
    def.position = position;
    def.angle = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    b2Body* body = m_world->CreateBody(&def);
    GB2ShapeCache* shapes = GB2ShapeCache::getInstance();
    shapes->addFixturesToBody(body, shape, 1.0f);
    sprite->setAnchorPoint(shapes->anchorPointForShape(shape));
    return body;
}

// ---- every frame ----

void CTClassic::tick(float dt) {
    if (m_paused) return;  // nothing moves, not even the flashing background
    const eng::Size win = eng::Director::instance().getWinSize();

    // 1.
    if (m_scoreLabel) m_scoreLabel->setString(std::to_string(g_score));

    // 2. At game over the ball freezes where it is.
    if (m_gameOver) {
        if (m_ballBody->GetType() == b2_dynamicBody) m_ballBody->SetType(b2_staticBody);
        if (m_restartCountdown > 0) --m_restartCountdown;
        m_leaderboardSprite->setPosition(LeaderboardX, LeaderboardY);
    } else {
        m_gameOverSprite->setPosition(Offscreen, Offscreen);
        m_leaderboardSprite->setPosition(Offscreen, Offscreen);
    }

    // 3.
    m_world->Step(dt, 8, 1);

    // 4. Bodies carry their sprites; Box2D turns counter-clockwise in radians.
    for (b2Body* body = m_world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        eng::Sprite* sprite = spriteOf(body);
        if (sprite == nullptr) continue;
        const b2Vec2 at = body->GetPosition();
        sprite->setPosition(at.x * PointsPerMetre, at.y * PointsPerMetre);
        sprite->setRotation(body->GetAngle() * RadiansToClockwiseDegrees);
    }

    // 5. A bar is good for one bounce; it leaves once the step is over.
    if (m_removeBar) {
        m_barBody->SetTransform({BarRemovedX, BarRemovedY}, 0.0f);
        m_removeBar = false;
    }

    // 6. Bounces off the bar add 10 %; the cap keeps the ball playable.
    if (m_ballBody->GetType() != b2_staticBody) {
        const b2Vec2 v = m_ballBody->GetLinearVelocity();
        const float speed = v.Length();
        if (speed > MaxBallSpeed) m_ballBody->SetLinearVelocity((MaxBallSpeed / speed) * v);
    }

    // 7. The background flashes while waiting, after game over and from 51 points.
    const bool running = IsRunning();
    m_backgroundNode->clear();
    if (!running || g_score >= FlashingScore) {
        const float r = static_cast<float>(drawThisSecond(99)) + 1.0f;
        m_backgroundNode->drawSolidRect({0, 0}, {win.width, win.height},
                                        eng::Color4F{0.0f, maths::cos(r), maths::sin(r), 1.0f});
    }

    // 8. Back to 1.0 two frames after a point.
    if (m_scoreCooldown <= 1.0f) m_scoreCooldown += 0.5f;
}

// ---- contacts ----

void CTClassic::BeginContact(b2Contact* contact) {
    HandleContact(contact->GetFixtureA()->GetBody(), contact->GetFixtureB()->GetBody());
}

void CTClassic::HandleContact(b2Body* a, b2Body* b) {
    auto either = [a, b](const b2Body* body) { return a == body || b == body; };
    if (either(m_sideLinesBody)) {
        if (m_scoreCooldown < 1.0f) return;
        PlaySoundEffect(ScoreSounds[drawThisSecond(3)]);
        if (g_score < std::numeric_limits<int16_t>::max()) ++g_score;
        m_scoreCooldown = 0.0f;
    } else if (either(m_barBody)) {
        // From the first bar hit on, every bounce off a bar adds energy.
        m_barBody->GetFixtureList()->SetRestitution(BouncyRestitution);
        m_ballBody->GetFixtureList()->SetRestitution(BouncyRestitution);
        m_removeBar = true;
    } else {
        GameOverContact();
    }
}

void CTClassic::GameOverContact() {
    const eng::Size win = eng::Director::instance().getWinSize();
    m_gameOverSprite->setPosition(win.width / 2, win.height / 1.5f);
    m_gameOver = true;
    PlaySoundEffect(BoomSound);
    // One request for every contact that ends the game; the plugin decides
    // whether one is ready.
    AdsManager::GetInstance()->ShowAd("");
}

void CTClassic::PlaySoundEffect(const std::string& name) { eng::Audio::instance().play(name, SoundVolume); }

// ---- touches ----

void CTClassic::TouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent*) {
    // The tap that wakes a paused game only wakes it: no bar where it landed.
    if (m_paused) {
        Resume();
        return;
    }
    // The first tap releases the ball; it also places the first bar below.
    if (!m_gameOver && m_ballBody->GetType() == b2_staticBody) {
        m_ballBody->SetType(b2_dynamicBody);
        m_titleSprite->setPosition(Offscreen, Offscreen);
        m_howToSprite->setPosition(Offscreen, Offscreen);
    }
    for (eng::Touch* touch : touches) {
        if (touch == nullptr) break;
        const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
        if (m_gameOver) {
            // The bottom-left corner belongs to the (hidden) leaderboard button.
            if (p.x <= IgnoredCornerWidth && p.y <= IgnoredCornerHeight) continue;
            if (m_restartCountdown == 0) {
                m_restartCountdown = RestartWindowFrames;
            } else if (m_restartCountdown >= 1) {
                Restart();
            }
        } else {
            // -50 and 50 radians are about 15 degrees either way.
            static constexpr float Tilts[] = {-50.0f, 50.0f, 0.0f};
            m_barBody->SetTransform(toMetres(p), Tilts[drawThisSecond(3)]);
        }
    }
}

// ---- pause ----

bool CTClassic::IsRunning() const { return !m_gameOver && m_ballBody->GetType() != b2_staticBody; }

bool CTClassic::Pause() {
    if (m_paused || !IsRunning()) return false;
    SetPaused(true);
    return true;
}

void CTClassic::Resume() { SetPaused(false); }

void CTClassic::SetPaused(bool paused) {
    m_paused = paused;
    for (eng::Label* label : {m_pausedLabel.get(), m_pausedHint.get()})
        if (label != nullptr) label->setVisible(paused);
}

void CTClassic::Restart() {
    const eng::Size win = eng::Director::instance().getWinSize();
    m_ballBody->SetTransform(toMetres({win.width / 2, win.height / 2}), 0.0f);
    m_barBody->SetTransform(toMetres({win.width / 2, win.height / 3}), 0.0f);
    m_gameOver = false;
    g_score = 0;
    m_ballBody->SetType(b2_dynamicBody);
    m_scoreCooldown = 1.0f;
    // The countdown keeps its value: it only runs down while the game is over.
}
