#include "platform/Random.h"

#include <chrono>

namespace {
__extension__ typedef unsigned __int128 Wide;  // GCC and clang have it on every target the game builds for
uint64_t gSeed = 1;
}  // namespace

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    return static_cast<int>(Random::Between(engine_, min, static_cast<int64_t>(max) - 1));
}

float RandomSource::Range(float min, float max) {
    if (max <= min) return min;
    // Inclusive of both ends: draw on a fine integer grid.
    float t = static_cast<float>(Random::Between(engine_, 0, 1 << 24)) / static_cast<float>(1u << 24);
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

int64_t Random::Between(std::mt19937_64& engine, int64_t min, int64_t max) {
    if (max <= min) return min;
    uint64_t range = static_cast<uint64_t>(max) - static_cast<uint64_t>(min);
    if (range == UINT64_MAX) return static_cast<int64_t>(engine());
    // The 128-bit product of a draw and the range; its low half says whether
    // the draw falls in the biased remainder (then drawn again).
    uint64_t n = range + 1;
    Wide product = static_cast<Wide>(engine()) * n;
    uint64_t low = static_cast<uint64_t>(product);
    if (low < n) {
        uint64_t threshold = (0 - n) % n;
        while (low < threshold) {
            product = static_cast<Wide>(engine()) * n;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<int64_t>(static_cast<uint64_t>(min) + static_cast<uint64_t>(product >> 64));
}

uint64_t Random::seed() { return gSeed; }
