#pragma once
// What the files of the Game layer share: its z-orders, timings, sounds and
// the consent question. Only game/Game*.cpp include it.
#include <string>

#include "game/Game.h"
#include "platform/Audio.h"
#include "platform/CrashText.h"

namespace game_internal {

inline constexpr int BackgroundZOrder = -4;
inline constexpr int LogoZOrder = -4;
inline constexpr float LargeBackgroundScale = 1.35f;
inline constexpr float LargeBackgroundMinWidth = 1668.0f;
inline constexpr float LargeBackgroundMinHeight = 2224.0f;
inline constexpr int ShowGDPRRequestCode = 3030303;
inline constexpr float ShowGDPRDelay = 0.1f;
inline constexpr int DarkHoleSwallowParticles = 65;
inline constexpr int DarkHoleSwallowTimer = 25;
inline constexpr float SoundVolume = 100.0f;

inline const char* const SoundFiles[] = {
    "HitWallSound1.wav", "HitWallSound2.wav", "HitWallSound3.wav", "explosion1.wav",     "explosion2.wav",
    "explosion3.wav",    "ButtonPressed.wav", "PausedSound.wav",   "HitPaddleSound.wav", "DarkHoleSound.wav"};

inline const char* const ConsentText = "Can we use your data to tailor\nads for you? (Age 16+ required)";

inline void playSound(const std::string& file) { eng::Audio::instance().play(file, SoundVolume); }

}  // namespace game_internal

// One line more of the crash copy; the line is built in a buffer kept for it,
// so a crash never finds the copy half written.
template <class Append>
void Game::CrashTextLine(Append append) {
    if (crashText == nullptr) return;
    m_crashLine.clear();
    append(m_crashLine);
    crashText->append(m_crashLine);
}
