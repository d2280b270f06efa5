#include <chrono>
#include "robust_support.h"
TEST(RobustScratch, PlaysDays) {
    GameHarness g;
    robust::Pilot p;
    g.Boot("Title");
    auto t0 = std::chrono::steady_clock::now();
    bool ok = p.PlayDays(25, 20000);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    std::printf("ok=%d day=%d frames=%d ms=%lld errors=%zu power=%d enr=%lld\n", ok, SaveData::day, p.framesRun, (long long)ms, g.errors.size(), SaveData::power, (long long)SaveData::enrollment);
    for (auto& e : g.errors) std::printf("E %s\n", e.c_str());
}
