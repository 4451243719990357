#pragma once
// Synthesised sound effects: 44.1 kHz, 16-bit, mono.
#include <string>
#include <vector>

namespace fw::gen {

inline constexpr int kSampleRate = 44100;

struct Sound {
    std::string stem;  // file name without extension
    std::vector<float> samples;
};

// Every sound of the game, levelled, faded at both ends. The classic mode's
// point sounds come out as WAV too; the build encodes them to mp3.
std::vector<Sound> allSounds();

// A complete RIFF/WAVE file of the samples, clipped to [-1, 1].
std::vector<unsigned char> wavBytes(const std::vector<float>& samples);

}  // namespace fw::gen
