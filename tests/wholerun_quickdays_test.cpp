// Quick days: the same stream day, played as fast as the steady bot can tap, with the
// setting off and on. Off keeps every wait; on, a tap ends the animations. (The taps counted
// are the bot's: it also presses through waits that no tap shortens.)
#include <iostream>

#include "platform/Time.h"
#include "wholerun_support.h"

namespace {

struct DayCost {
    int taps = 0;
    double seconds = 0;
    int64_t subscribers = 0;
};

// Day 1 (always a stream: a new channel has nothing to lose), from its action menu to the next.
DayCost FirstStreamDay(bool quickDays) {
    GameHarness g;
    g.Boot("Game", 3);
    SaveData::quick = quickDays ? 1 : 0;
    BotDriver bot(g, Autoplay::Strategy::Steady, 1, false);
    g.frameTime = 1.0f / 60;
    EXPECT_TRUE(bot.RunUntil([&] { return g.Active("Canvas/ActMainSelect/Actions/Stream"); }, 6000));
    const int taps = bot.bot->inputs();
    const double start = Time::time;
    EXPECT_TRUE(bot.RunUntil([&] { return SaveData::day == 1 && g.Active("Canvas/ActMainSelect/Actions/Stream"); },
                             60 * 60));
    EXPECT_EQ(SaveData::gameHistory.size(), 1u) << "day 1 was not a stream";
    EXPECT_TRUE(g.errors.empty());
    return {bot.bot->inputs() - taps, Time::time - start, SaveData::enrollment};
}

}  // namespace

TEST(QuickDays, AStreamDayTakesAtMostHalfTheTimeWithQuickDaysAndTheSameOutcome) {
    DayCost slow = FirstStreamDay(false), quick = FirstStreamDay(true);
    std::cout << "a stream day at the fastest: quick days off " << slow.taps << " taps, " << slow.seconds
              << " s; on " << quick.taps << " taps, " << quick.seconds << " s\n";
    EXPECT_LE(quick.seconds, slow.seconds / 2);
    // The taps that end the waits neither skip a choice nor change what the seed brings.
    EXPECT_EQ(quick.subscribers, slow.subscribers);
    EXPECT_GT(quick.subscribers, 0);
}
