/*
 * Builds sound effects from arithmetic alone and packs samples into WAV bytes. Each recipe starts
 * from a silent buffer of fixed length; most mix decaying tones and filtered noise into it, while
 * the falling swoop computes its samples directly. allSounds runs the recipes and then passes
 * every buffer through finish, which has to come last because it measures the complete mix.
 * wavBytes is a separate step, applied to samples that are already levelled.
 */
#include "tools/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/Paint.h"

namespace fw::gen {
namespace {

using Samples = std::vector<float>;

Samples silence(double seconds) { return Samples(static_cast<size_t>(seconds * kSampleRate), 0.0f); }

double timeOf(size_t i) { return static_cast<double>(i) / kSampleRate; }

// A sine whose pitch glides exponentially from f0 to f1, with an exponential
// decay of the given time constant.
void addTone(Samples& s, double start, double length, double f0, double f1, double decay, double gain) {
    size_t first = static_cast<size_t>(start * kSampleRate);
    size_t count = static_cast<size_t>(length * kSampleRate);
    double phase = 0;
    // Adds to what is there, so layers can overlap, and drops whatever would run past the end of
    // the buffer.
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        double t = timeOf(i);
        // Both pitches must be positive for this ratio. Halfway through a glide from 1400 to 1000
        // Hz the pitch is about 1183 Hz, the geometric mean.
        double f = f0 * std::pow(f1 / f0, t / length);
        // Phase is summed sample by sample because the pitch moves; sin(2 * pi * f * t) with a
        // changing f would give the wrong pitch.
        phase += 2 * M_PI * f / kSampleRate;
        s[first + i] += static_cast<float>(gain * std::exp(-t / decay) * std::sin(phase));
    }
}

// Low-passed noise with a decay: the body of explosions.
void addNoise(Samples& s, double start, double length, double cutoffHz, double decay, double gain, uint32_t seed) {
    Rng rng(seed);
    size_t first = static_cast<size_t>(start * kSampleRate);
    size_t count = static_cast<size_t>(length * kSampleRate);
    double lp = 0, lp2 = 0;
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        double t = timeOf(i);
        // The filter closes as the sound fades, like a real blast.
        double c = cutoffHz * (0.25 + 0.75 * std::exp(-t / (decay * 1.5)));
        // Smoothing factor of a one-pole low-pass: a cutoff of 2200 Hz gives about 0.27, and a
        // lower cutoff brings it nearer 0, so the output follows the noise more slowly.
        double a = 1 - std::exp(-2 * M_PI * c / kSampleRate);
        lp += a * (rng.range(-1, 1) - lp);
        // A second pass through the same filter makes the roll-off steeper.
        lp2 += a * (lp - lp2);
        s[first + i] += static_cast<float>(gain * std::exp(-t / decay) * lp2 * 3);
    }
}

// Short fades at both ends so no sound starts or stops with a click, then a
// common loudness: the same RMS level for all, unless that would push the
// peak past the ceiling (long noisy blasts stop there).
void finish(Samples& s, double targetRms, double peakCeiling) {
    size_t fadeIn = static_cast<size_t>(0.003 * kSampleRate);
    size_t fadeOut = static_cast<size_t>(0.008 * kSampleRate);
    for (size_t i = 0; i < fadeIn && i < s.size(); ++i) s[i] *= static_cast<float>(i) / fadeIn;
    // Counts back from the end, so the last sample is multiplied by 0. Fading before measuring
    // lets the level account for what the fades removed.
    for (size_t i = 0; i < fadeOut && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / fadeOut;
    double maxAbs = 0, sum = 0;
    for (float v : s) {
        maxAbs = std::max(maxAbs, static_cast<double>(std::fabs(v)));
        sum += static_cast<double>(v) * v;
    }
    // An empty or all-zero buffer leaves here, before the divisions below.
    if (maxAbs == 0) return;
    double rms = std::sqrt(sum / s.size());
    // The smaller gain wins. With a target of 0.158 and a ceiling of 0.891, an RMS of 0.1 and a
    // peak of 0.8 allow 1.58 and 1.11, so 1.11 is used and the sound stays below the target level.
    double gain = std::min(targetRms / rms, peakCeiling / maxAbs);
    for (float& v : s) v *= static_cast<float>(gain);
}

Samples wallHit(double pitch) {
    Samples s = silence(0.22);
    addTone(s, 0, 0.22, pitch, pitch * 0.92, 0.06, 1.0);
    addTone(s, 0, 0.22, pitch * 2.01, pitch * 1.9, 0.03, 0.35);
    addNoise(s, 0, 0.02, 5000, 0.005, 0.25, 17);
    return s;
}

Samples explosion(uint32_t seed, double thump, double length) {
    Samples s = silence(length);
    addNoise(s, 0, length, 2200, length * 0.28, 1.0, seed);
    addTone(s, 0, length, thump, thump * 0.5, length * 0.25, 0.8);
    return s;
}

Samples buttonPress() {
    Samples s = silence(0.08);
    addTone(s, 0, 0.08, 1400, 1000, 0.02, 1.0);
    addTone(s, 0, 0.08, 700, 600, 0.025, 0.5);
    return s;
}

Samples pauseChime() {
    Samples s = silence(0.42);
    addTone(s, 0, 0.2, 880, 880, 0.08, 1.0);
    // Starts while the first note is still fading and ends at 0.42 s, the length of the buffer.
    addTone(s, 0.14, 0.28, 659.25, 659.25, 0.1, 1.0);
    return s;
}

Samples paddleHit() {
    Samples s = silence(0.14);
    addTone(s, 0, 0.14, 520, 440, 0.035, 1.0);
    addTone(s, 0, 0.14, 1040, 900, 0.015, 0.4);
    addNoise(s, 0, 0.015, 3000, 0.004, 0.3, 29);
    return s;
}

Samples darkHole() {
    Samples s = silence(0.9);
    // A falling swoop with a slow wobble: the ball drains away.
    size_t n = s.size();
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = timeOf(i);
        double f = 620 * std::pow(70.0 / 620.0, t / 0.9) * (1 + 0.06 * std::sin(2 * M_PI * 9 * t));
        phase += 2 * M_PI * f / kSampleRate;
        // Rises over the first 50 ms while the decay is already running.
        double env = std::min(1.0, t / 0.05) * std::exp(-t / 0.5);
        s[i] = static_cast<float>(env * (std::sin(phase) + 0.3 * std::sin(2 * phase)));
    }
    return s;
}

Samples coin(double base, double step) {
    Samples s = silence(0.3);
    addTone(s, 0, 0.09, base, base, 0.05, 0.9);
    // The step is a frequency ratio: 987.77 Hz times 1.3348 is about 1318.5 Hz.
    addTone(s, 0.07, 0.23, base * step, base * step, 0.09, 1.0);
    return s;
}

}  // namespace

std::vector<Sound> allSounds() {
    std::vector<Sound> sounds{
        {"HitWallSound1", wallHit(587.33)},       {"HitWallSound2", wallHit(659.25)},
        {"HitWallSound3", wallHit(783.99)},       {"explosion1", explosion(101, 90, 0.7)},
        {"explosion2", explosion(202, 70, 0.85)}, {"explosion3", explosion(303, 110, 0.6)},
        {"ButtonPressed", buttonPress()},         {"PausedSound", pauseChime()},
        {"HitPaddleSound", paddleHit()},          {"DarkHoleSound", darkHole()},
        {"boom", explosion(404, 55, 1.0)},        {"points1", coin(987.77, 1.3348)},
        {"points2", coin(880, 1.4983)},           {"points4", coin(1174.66, 1.3348)},
    };
    // -16 dBFS RMS with peaks kept under -1 dBFS: even from one sound to the next, never clipping.
    for (auto& s : sounds) finish(s.samples, std::pow(10.0, -16.0 / 20), std::pow(10.0, -1.0 / 20));
    return sounds;
}

std::vector<unsigned char> wavBytes(const std::vector<float>& samples) {
    std::vector<unsigned char> out;
    auto u32 = [&](uint32_t v) {
        // Lowest byte first, as RIFF requires, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(t[i]));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.reserve(44 + dataBytes);
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three must change
    // together with the format.
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float v : samples) {
        float c = std::clamp(v, -1.0f, 1.0f);
        // Scaling by 32767 keeps both extremes in range: -1 becomes -32767, stored as the bytes 01
        // 80.
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    return out;
}

}  // namespace fw::gen
