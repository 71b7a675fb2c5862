#pragma once
// The game's one source of random numbers. Seeded from the command line so
// a run with the same seed and frame time repeats exactly.
#include <cstdint>
#include <random>

namespace kb {

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}

    void Seed(uint64_t seed) { engine_.seed(seed); }
    /// Uniform integer in [a, b); returns a when b <= a.
    int Range(int a, int b);
    /// Uniform float in [a, b] with both ends included.
    float Range(float a, float b);
    /// Uniform float in [0, 1], both ends included.
    float Value() { return Range(0.f, 1.f); }

private:
    std::mt19937_64 engine_;
};

} // namespace kb
