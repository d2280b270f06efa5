#pragma once
#include <cstdint>
#include <random>

// The one seedable random source of the game.
class Random {
public:
    static void Seed(uint64_t seed);
    static void SeedFromClock();
    // Integer range: upper end excluded; max <= min gives min.
    static int Range(int min, int max);
    // Float range: both ends included.
    static float Range(float min, float max);
    static std::mt19937_64& engine();
    static uint64_t seed();
};
