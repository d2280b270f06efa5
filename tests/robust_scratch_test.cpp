#include <chrono>
#include "robust_support.h"
TEST(RobustScratch, PlaysDays) {
    GameHarness g;
    robust::Pilot p;
    bool on = false;
    int sink = Log::AddSink([&](Log::Level, std::string_view l) {
        std::string s(l);
        if (s == "次の日" && SaveData::day == 5) on = true;
        if (on) std::printf("   log %s | day %d frame %d\n", s.c_str(), SaveData::day, p.framesRun);
        if (s == "次の日" && SaveData::day == 6) on = false;
    });
    g.Boot("Title", 5);
    p.PlayUntil([&] { return SaveData::day >= 7; }, 20000);
    Log::RemoveSink(sink);
}
