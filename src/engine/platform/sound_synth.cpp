/*
 * Renders notes one after another into 16-bit samples, multiplying a wave value by an envelope and
 * the volume. Phase restarts with each note, while the noise state runs on through the whole
 * sound.
 */
#include "engine/platform/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kb {
namespace {

float Sample(Wave wave, float phase, uint32_t& noise) {
    switch (wave) {
    case Wave::Sine: return std::sin(2.f * std::numbers::pi_v<float> * phase);
    case Wave::Square: return phase < 0.5f ? 1.f : -1.f;
    // Phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1, then it climbs back.
    case Wave::Triangle: return 4.f * std::abs(phase - 0.5f) - 1.f;
    case Wave::Noise:
        // xorshift32: cheap and fixed by its seed.
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return float(noise) / float(UINT32_MAX) * 2.f - 1.f;
    }
    return 0.f;
}

} // namespace

std::vector<int16_t> Synthesize(const std::vector<Note>& notes, int rate, uint32_t seed) {
    std::vector<int16_t> out;
    // Xorshift never leaves zero, so a zero seed becomes 1.
    uint32_t noise = seed ? seed : 1;
    for (const Note& note : notes) {
        const int count = std::max(0, int(std::lround(note.seconds * float(rate))));
        // At least one sample long, so t / attack never divides by zero.
        const float attack = std::max(note.attack, 1.f / float(rate));
        float phase = 0.f;
        for (int i = 0; i < count; ++i) {
            const float t = float(i) / float(rate);
            const float along = count > 1 ? float(i) / float(count - 1) : 0.f;
            const float hz = note.startHz + (note.endHz - note.startHz) * along;
            // Rise, then fall by 60 dB over the rest, reaching zero at the end (no click).
            const float envelope = t < attack ? t / attack : std::exp(-6.9f * (t - attack) / std::max(note.seconds - attack, 1e-4f)) * (1.f - along);
            const float v = Sample(note.wave, phase, noise) * envelope * std::clamp(note.volume, 0.f, 1.f);
            out.push_back(int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)));
            // Phase is accumulated rather than computed as hz * t, which keeps the wave continuous
            // while the pitch slides; 441 Hz at 44100 adds 0.01 per sample.
            phase += hz / float(rate);
            phase -= std::floor(phase);
        }
    }
    return out;
}

} // namespace kb
