// Input a player should not be able to hurt the run with.
#include "robust_support.h"

namespace {

const std::string kNextDay = "Canvas/ActResult/Panel/NextDay";

// Plays on to the action menu of `day`, then a holiday up to its "next day" button.
void HolidayUpToNextDay(GameHarness& g, robust::Pilot& p, int day) {
    ASSERT_TRUE(p.PlayUntil([&] { return SaveData::day == day && g.Tappable(g.Find("Canvas/ActMainSelect/Actions/Holiday")); },
                            20000));
    ASSERT_TRUE(g.Click("Canvas/ActMainSelect/Actions/Holiday"));
    ASSERT_TRUE(g.Click("Canvas/ActHoliday/Panel/Option1"));
    ASSERT_TRUE(g.Click("Canvas/ActConfirmation/Panel/Buttons/Confirm"));
    ASSERT_TRUE(g.RunUntil([&] {
        if (g.Tappable(g.Find(kNextDay))) return true;
        g.Press();
        return false;
    }));
}

// The day ends once, however often "next day" is pressed while the next one is
// being set up (on fifth and tenth days the wipe waits for the advert first):
// a second press would skip a day and record a stream that never happened.
TEST(RobustInput, ASecondNextDayPressWhileTheDayChangesIsIgnored) {
    for (int day : {3, 4, 9}) {
        SCOPED_TRACE("day " + std::to_string(day + 1));
        GameHarness g;
        robust::Pilot p(2);  // a career that meets its first goal
        g.Boot("Game", 2);
        HolidayUpToNextDay(g, p, day);
        g.TapAt(g.Find(kNextDay)->WorldRect().Center());
        g.Frames(2);
        EXPECT_EQ(SaveData::day, day + 1);
        if (g.Tappable(g.Find(kNextDay))) g.TapAt(g.Find(kNextDay)->WorldRect().Center());
        g.Frames(120);
        EXPECT_EQ(SaveData::day, day + 1) << "a second press ended another day";
    }
}

}  // namespace
