/*
 * Plays on a stored save until day 12 or a run's end, then reopens that same file for seeds 2 to
 * 39, aiming for day 22, and prints where each stops.
 */
#include <chrono>
#include "robust_support.h"
TEST(RobustScratch, PlaysDays) {
    robust::TempDir dir("scratch");
    KeyValueStore::main().Open(dir / "save.db");
    {
    GameHarness g;
    robust::Pilot p(1);
    g.Boot("Title", 1, true);
    p.PlayUntil([&] { return SaveData::day >= 12 || p.runsEnded > 0; }, 30000);
    std::printf("A day %d ended %d enr %lld\n", SaveData::day, p.runsEnded, (long long)SaveData::enrollment);
    }
    KeyValueStore::main().Close();
    for (int seed = 2; seed < 40; ++seed) {
    KeyValueStore::main().Open(dir / "save.db");
    // Set only after the first play has closed its store; it then stays set for every later seed.
    setenv("STREAMER_TEST_FAIL_FLUSH", "1", 1);
    {
    GameHarness g;
    robust::Pilot p(seed);
    g.Boot("Title", seed, true);
    p.PlayUntil([&] { return SaveData::day >= 22 || p.runsEnded > 0; }, 30000);
    std::printf("B seed %d day %d ended %d enr %lld\n", seed, SaveData::day, p.runsEnded, (long long)SaveData::enrollment);
    }
    KeyValueStore::main().Close();
    }
}
