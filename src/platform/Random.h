#pragma once
#include <cstdint>
#include <random>

// One seedable stream of random draws.
class RandomSource {
public:
    explicit RandomSource(uint64_t salt) : salt_(salt), engine_(salt) {}
    void Seed(uint64_t seed) { engine_.seed(seed ^ salt_); }
    // Integer range: upper end excluded; max <= min gives min.
    int Range(int min, int max);
    // Float range: both ends included.
    float Range(float min, float max);
    std::mt19937_64& engine() { return engine_; }

private:
    uint64_t salt_;
    std::mt19937_64 engine_;
};

// The game's random sources, all seeded by one seed. The rules draw from the main one;
// effects (stars, bursts, wipe colours) have their own, so that how often they draw (how
// long an advert keeps the screen, a tap's burst) never changes the rules' draws.
class Random {
public:
    static void Seed(uint64_t seed);
    static void SeedFromClock();
    // The rules' source: integer range, upper end excluded; max <= min gives min.
    static int Range(int min, int max) { return Rules().Range(min, max); }
    // The rules' source: float range, both ends included.
    static float Range(float min, float max) { return Rules().Range(min, max); }
    static std::mt19937_64& engine() { return Rules().engine(); }
    static uint64_t seed();
    // A uniform draw in [min, max] (both ends). The standard's distributions
    // differ between C++ libraries, and a seed must play the same career in
    // the browser as on the desktop: this is one method (Lemire's, as GCC's
    // library draws it) on every library.
    static int64_t Between(std::mt19937_64& engine, int64_t min, int64_t max);

    static RandomSource& Rules();
    static RandomSource& Effects();
};
