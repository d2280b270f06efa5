#include "platform/Random.h"

#include <chrono>

namespace {
uint64_t gSeed = 1;
}  // namespace

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(d(engine_));
}

float RandomSource::Range(float min, float max) {
    if (max <= min) return min;
    // Inclusive of both ends: draw on a fine integer grid.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    float t = static_cast<float>(d(engine_)) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}

RandomSource& Random::Rules() {
    static RandomSource s(0);
    return s;
}

RandomSource& Random::Effects() {
    static RandomSource s(0x9e37'79b9'7f4a'7c15ULL);
    return s;
}

void Random::Seed(uint64_t seed) {
    gSeed = seed;
    Rules().Seed(seed);
    Effects().Seed(seed);
}

void Random::SeedFromClock() {
    Seed(static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

uint64_t Random::seed() { return gSeed; }
