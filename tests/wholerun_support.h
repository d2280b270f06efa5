#pragma once
#include <functional>
#include <memory>

#include "app/Autoplay.h"
#include "game_harness.h"

// Whole runs: a bot plays the real scenes through the harness, with coarse
// frames as --fast does, and the test watches.
class BotDriver {
public:
    BotDriver(GameHarness& g, Autoplay::Strategy strategy, int runs = 1, bool quickDays = true) : g_(g) {
        Autoplay::Settings s;
        s.strategy = strategy;
        s.runs = runs;
        s.tactics.quickDays = quickDays;
        bot = std::make_unique<Autoplay>(s);
        bot->onDayEnd = [](int day) { ExpectDayInvariants(day); };
        g_.frameTime = 0.1f;
        g_.driver = [this](float dt) {
            if (!bot->Step(dt)) stalled = true;
        };
    }
    ~BotDriver() { g_.driver = nullptr; }

    // Frames until `done` holds or the bot has played its runs; false when it
    // stalled or the frames ran out first.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 60000) {
        return g_.RunUntil([&] { return stalled || bot->finished() || done(); }, maxFrames) && !stalled;
    }

    // What every day of every run must keep.
    static void ExpectDayInvariants(int day) {
        EXPECT_GE(SaveData::power, 0) << "day " << day;
        EXPECT_LE(SaveData::power, 100) << "day " << day;
        EXPECT_GE(SaveData::enrollment, 0) << "day " << day;
        EXPECT_EQ(SaveData::addHistory.size(), SaveData::dayHistory.size()) << "day " << day;
        EXPECT_EQ(SaveData::dayHistory.size(), SaveData::gameHistory.size()) << "day " << day;
        EXPECT_LE(SaveData::day, SaveData::lastDay()) << "day " << day;
    }

    std::unique_ptr<Autoplay> bot;
    bool stalled = false;

private:
    GameHarness& g_;
};

// Presses on the day banner until the action menu shows.
inline bool PressToTheMenu(GameHarness& g, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames && !g.Active("Canvas/ActMainSelect"); ++i) {
        if (g.Active("Canvas/DayPanel/Stars"))
            g.Press();
        else
            g.Frame();
    }
    return g.Active("Canvas/ActMainSelect");
}

// The keys of a run in the store (the settings are "bgm", "se" and "language").
inline const std::vector<std::string>& RunKeys() {
    static const std::vector<std::string> keys{"param_CHA", "param_ACT", "param_OBS", "param_TEC",
                                               "param_RES", "param_INT", "power",     "enrollment",
                                               "day",       "games",     "addHistory", "dayHistory",
                                               "gameHistory"};
    return keys;
}

// A store holding only the three settings.
inline void StoreSettings(int bgm, int se, int language) {
    auto& kv = KeyValueStore::main();
    kv.DeleteAll();
    kv.SetInt("bgm", bgm);
    kv.SetInt("se", se);
    kv.SetInt("language", language);
    kv.Flush();
}

// A career saved over the stored settings, as `fill` sets it.
inline void StoreCareer(const std::function<void()>& fill) {
    SaveData::ResetForTests();
    SaveData::LoadOption();
    fill();
    SaveData::Save();
}

inline void ExpectSettingsKept(int bgm, int se, int language) {
    auto& kv = KeyValueStore::main();
    EXPECT_EQ(kv.GetInt("bgm", -99), bgm);
    EXPECT_EQ(kv.GetInt("se", -99), se);
    EXPECT_EQ(kv.GetInt("language", -99), language);
}
