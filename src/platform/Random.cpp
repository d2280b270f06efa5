#include "platform/Random.h"

#include <chrono>

namespace {
std::mt19937_64 gEngine{1};
uint64_t gSeed = 1;
}  // namespace

void Random::Seed(uint64_t seed) {
    gSeed = seed;
    gEngine.seed(seed);
}

void Random::SeedFromClock() {
    Seed(static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(d(gEngine));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // Inclusive of both ends: draw on a fine integer grid.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    float t = static_cast<float>(d(gEngine)) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}

std::mt19937_64& Random::engine() { return gEngine; }
uint64_t Random::seed() { return gSeed; }
