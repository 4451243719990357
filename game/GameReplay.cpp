// The Game layer: recording the game being played, the crash copy, and
// playing a recorded game back.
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
// Replays

namespace {
// The slot numbers are what a replay stores for a colour, and ColourOfSlot is the way back, so the
// two must change together. A colour that is none of the four becomes -1, which AppendHeader
// writes as '-'.
int ColourSlot(const b2Color& c) {
    if (SameColor(c, COLOR_RED)) return 0;
    if (SameColor(c, COLOR_BLUE)) return 1;
    if (SameColor(c, COLOR_GREEN)) return 2;
    if (SameColor(c, COLOR_PURPLE)) return 3;
    return -1;
}
// Slot -1, like any number outside 0 to 3, gives black with zero alpha.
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

// Switching off drops the game being recorded at once. Switching on starts nothing by itself: a
// recording begins at the next Restart, because a replay needs the state from before the game's
// first draw.
void Game::SetRecordingOn(bool on) {
    m_recordingOn = on;
    if (!on) m_recording.reset();
    CrashTextRestart();
}

// Takes the snapshot StartPlayback later puts back. Restart calls it before it resets the objects
// and the wall colours, so the values are those the new game starts from, not those it sets up.
void Game::BeginRecording() {
    m_recording.reset();
    if (m_playback || !m_recordingOn) {
        CrashTextRestart();
        return;
    }
    // Built in a local and moved into m_recording at the end, so the return on a missing generator
    // leaves no half-filled recording behind.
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
    // Seed and draw count together give the generator's position; StartPlayback hands both to
    // Resume.
    r->seed = random->seed();
    r->draws = random->draws();
    r->clock = m_timePassed;
    r->touching = m_screenIsBeingTouched;
    r->ballColour = m_ball->GetColorSlot();
    // A wall is known by its index in GetWalls, here and in StartPlayback, so that order must stay
    // the same between recording and playing.
    const std::vector<Wall*> walls = GetWalls();
    for (size_t i = 0; i < walls.size(); ++i) {
        r->wallMatch[i] = walls[i]->GetMatchBall();
        r->wallColour[i] = ColourSlot(walls[i]->getColor());
    }
    r->settings = replay::CurrentSettings();
    // What the game caches rather than reads.
    for (replay::Setting& setting : r->settings) {
        // For these three the value in use now replaces the stored one that CurrentSettings read.
        if (setting.name == progress::ParticlesEnabled.name) setting.value = GameData::Instance()->ParticlesEnabled();
        if (setting.name == progress::ColourAssist.name) setting.value = m_colourAssist;
        if (setting.name == progress::BackgroundSelected.name) setting.value = m_backgroundSelected;
    }
    m_recording = std::move(r);
    CrashTextRestart();
}

// While a replay plays, this is the whole replay being watched. Otherwise it is the running game
// up to now, written from a copy so the recording itself goes on unchanged; with no recording, or
// once the game is over, it is empty.
std::string Game::CurrentReplayText() const {
    if (m_playback) return replay::Write(*m_playback);
    if (!m_recording || m_gameOver) return {};
    replay::Replay cut = *m_recording;
    cut.frames = CutFrames();
    cut.score = m_score;
    cut.finished = false;
    return replay::Write(cut);
}

// RecordTouches stamps a touch with frames + 1. With 120 frames done and a touch just taken, the
// last touch says 121 and the cut is 121; without that touch it is 120.
long Game::CutFrames() const {
    // A touch already handled waits for the next frame's update: the cut
    // takes that frame in, so played back the touch is handled as well.
    const long frames = m_recording->frames;
    return m_recording->touches.empty() ? frames : std::max(frames, m_recording->touches.back().frame);
}

// Must follow every change of m_playback or m_recording, or the copy would describe a game that is
// no longer running. For a recording it writes the header and the end; touch lines are added later
// by RecordTouches.
void Game::CrashTextRestart() {
    if (crashText == nullptr) return;
    if (m_playback) {
        crashText->assign(replay::Write(*m_playback));
        // Write has already put the end line in the text, and Parse refuses anything after an end
        // line, so the tail must be empty here.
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

// The end line is kept as the tail, apart from the appended lines, because its frame count and
// score change as the game goes on. It is marked unfinished, since a copy read after a crash stops
// in mid-game.
void Game::CrashTextEnd() {
    if (crashText == nullptr || !m_recording) return;
    m_crashLine.clear();
    replay::AppendEnd(m_crashLine, CutFrames(), m_score, false);
    crashText->setTail(m_crashLine);
}

void Game::RecordTouches(eng::TouchEvent::Phase phase, const std::vector<eng::Touch*>& touches) {
    if (!m_recording || m_gameOver) return;
    for (const eng::Touch* touch : touches) {
        // A null entry ends the list; entries after it are not recorded.
        if (touch == nullptr) break;
        // The touch belongs to the frame about to run. PlaybackFrameStart raises its counter
        // before it delivers touches, so one stamped 121 arrives ahead of frame 121's update.
        m_recording->touches.push_back({m_recording->frames + 1, phase, touch->id, touch->viewLocation});
        CrashTextLine([&](std::string& out) { replay::AppendTouch(out, m_recording->touches.back()); });
    }
    // Comes after the loop because a new touch can move CutFrames one frame on.
    CrashTextEnd();
}

// Returns false, with nothing changed, when the window size or the dpi differs from the recorded
// one.
bool Game::StartPlayback(const replay::Replay& source) {
    const eng::Size win = eng::Director::instance().getWinSize();
    if (source.width != static_cast<int>(win.width) || source.height != static_cast<int>(win.height) ||
        source.dpi != eng::Device::getDPI())
        return false;
    // Ends a running playback first, so that the player's own particles and colour assist are back
    // before they are saved below. Otherwise the earlier replay's values would be saved as the
    // player's.
    if (m_playback) EndPlayback({});
    m_recording.reset();
    // EndPlayback leaves its result here, and PlaybackFrameEnd would take a leftover one as the
    // new playback's and end it on its first frame.
    m_playbackResult.reset();

    std::vector<progress::PlaybackValues::Value> values;
    for (const replay::Setting& s : source.settings) values.push_back({s.name, s.value});
    // Has to be in place before the progress::Get calls below, which are to return the replay's
    // values.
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
    // The generator, clock, touch state and field are set before BeginGame, because the recording
    // took them at the start of Restart and BeginGame runs that same Restart.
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
    // Restart stops a playback it finds running; this flag keeps it from stopping the one being
    // started.
    m_startingPlayback = true;
    BeginGame(source.extreme);
    m_startingPlayback = false;
    // The next frame's recorded step, for the whole scene.
    eng::Director::instance().frameTime = [this](float) {
        const replay::Replay& r = *m_playback;
        // Works on a copy of m_playTime: the hook looks one frame ahead, while PlaybackFrameStart
        // alone moves the index on. Asking twice before a frame therefore gives the same step.
        size_t i = m_playTime;
        float dt = m_playDt;
        while (i < r.frameTimes.size() && r.frameTimes[i].frame <= m_playFrame + 1) dt = r.frameTimes[i++].dt;
        return dt;
    };
    return true;
}

float Game::PlaybackFrameStart(float) {
    const replay::Replay& r = *m_playback;
    // Frames count from 1, as in the recording, so the counter goes up before anything is compared
    // with it.
    ++m_playFrame;
    while (m_playTime < r.frameTimes.size() && r.frameTimes[m_playTime].frame <= m_playFrame)
        m_playDt = r.frameTimes[m_playTime++].dt;
    // The frame's touches, a run of one phase in one call, as they came.
    while (m_playTouch < r.touches.size() && r.touches[m_playTouch].frame <= m_playFrame) {
        const eng::TouchEvent::Phase phase = r.touches[m_playTouch].phase;
        // A new batch starts when the phase changes. Two began lines and a moved line on one frame
        // give onTouchesBegan with two touches, then onTouchesMoved with one.
        m_playTouches.clear();
        while (m_playTouch < r.touches.size() && r.touches[m_playTouch].frame <= m_playFrame &&
               r.touches[m_playTouch].phase == phase) {
            const replay::TouchLine& line = r.touches[m_playTouch++];
            m_playTouches.push_back(eng::Touch{line.id, line.point});
        }
        // Pointers are taken once the batch is complete, since adding to m_playTouches may move
        // the touches already in it.
        std::vector<eng::Touch*> pointers;
        for (eng::Touch& t : m_playTouches) pointers.push_back(&t);
        // Null event: these are the replay's, not the player's.
        switch (phase) {
            case eng::TouchEvent::Phase::Began: onTouchesBegan(pointers, nullptr); break;
            case eng::TouchEvent::Phase::Moved: onTouchesMoved(pointers, nullptr); break;
            // Ended and cancelled touches both go to onTouchesEnded.
            default: onTouchesEnded(pointers, nullptr); break;
        }
    }
    return m_playDt;
}

void Game::PlaybackFrameEnd() {
    // This reference points into m_playback, which EndPlayback destroys, so each branch must leave
    // without using it again.
    const replay::Replay& r = *m_playback;
    if (m_playbackResult) {  // a bounce on another frame
        EndPlayback(*m_playbackResult);
        return;
    }
    // If the next unmatched bounce is recorded at frame 300 and frame 300 has now run, the game
    // has gone another way, and 300 is reported as the place.
    if (m_playBounce < r.bounces.size() && r.bounces[m_playBounce] <= m_playFrame) {
        // A recorded bounce that did not happen.
        EndPlayback({false, false, r.bounces[m_playBounce], m_playFrame, m_score});
        return;
    }
    if (m_gameOver) {
        // A match needs a finished recording, the same frame and the same score. Otherwise the
        // earlier frame is reported: over at 480 in a recording of 500 gives 480.
        const bool reached = r.finished && m_playFrame == r.frames && m_score == r.score;
        EndPlayback({reached, false, reached ? 0 : std::min(m_playFrame, r.frames), m_playFrame, m_score});
        return;
    }
    if (m_playFrame >= r.frames) {
        // The recorded frames are used up and the game still runs. That is right for an unfinished
        // recording with the same score; a finished one should have been over by now.
        const bool reached = !r.finished && m_score == r.score;
        EndPlayback({reached, false, reached ? 0 : r.frames, m_playFrame, m_score});
    }
}

void Game::StopPlayback() {
    if (!m_playback) return;
    EndPlayback({false, true, 0, m_playFrame, m_score});
}

// The result is taken by value, as the caller may pass *m_playbackResult, which is assigned below.
// The callbacks come last, when the player's own settings are back and a new playback can be
// started from them.
void Game::EndPlayback(PlaybackResult result) {
    if (!m_gameOver) {
        // Stopped, diverged or cut short: the game ends here, unbanked.
        m_gameOver = true;
        m_ball->setSpeed(0);
        m_ball->ExplodeBall(true);
    }
    m_playback.reset();
    CrashTextRestart();
    // The hook reads *m_playback, which is gone by now, so it must not stay installed.
    eng::Director::instance().frameTime = nullptr;
    m_playbackValues.reset();
    GameData::Instance()->SetParticlesEnabled(m_savedParticles);
    m_colourAssist = m_savedColourAssist;
    m_playbackResult = result;
    m_gameHooks->ReplayEnded();
    if (onPlaybackEnded) onPlaybackEnded(result);
}
