#pragma once
// Short sounds made from a few lines of numbers instead of recorded files:
// each sound is a list of notes played one after the other, each note a
// wave whose pitch slides from one frequency to another under an envelope
// that rises for `attack` seconds and falls away to silence at its end.
#include <cstdint>
#include <vector>

namespace kb {

enum class Wave { Sine, Square, Triangle, Noise };

struct Note {
    Wave wave = Wave::Sine;
    float startHz = 440.f;  ///< pitch at the note's start
    float endHz = 440.f;    ///< pitch at its end, slid along the note
    float seconds = 0.1f;   ///< length
    float volume = 0.5f;    ///< peak, 0..1
    float attack = 0.005f;  ///< seconds to the peak; then an exponential fall
};

/// Mono samples at `rate` per second of the notes in turn, full scale ±32767.
/// Noise is drawn from `seed`, so a sound is the same every time it is made.
std::vector<int16_t> Synthesize(const std::vector<Note>& notes, int rate, uint32_t seed = 1);

} // namespace kb
