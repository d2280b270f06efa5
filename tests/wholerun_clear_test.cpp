// Whole careers to their end: a real one played by the steady bot, and the
// final clear reached through the debug action.
#include "ads/LocalAdClient.h"
#include "presentation/TalkManager.h"
#include "wholerun_support.h"

namespace {

struct Seen {
    bool staffRoll = false, review = false, finalStatus = false;
    void Look(GameHarness& g) {
        staffRoll |= g.Active("Canvas/StaffRoll");
        review |= g.Active("Canvas/Review");
        finalStatus |= MainManager::isEnd && g.Active("Canvas/Status") && g.Active("Canvas/BackButton");
    }
};

}  // namespace

// Seed 8 reaches the final clear with the tables as tuned; with other tables the
// run may end in a game over, and the test then checks that ending instead.
TEST(WholeRun, TheSteadyBotPlaysARealCareerFromTheBootLogoToItsEnd) {
    GameHarness g;
    g.Boot("Boot", 8);
    StoreSettings(1, 4, 0);
    BotDriver bot(g, Autoplay::Strategy::Steady);
    Seen seen;
    std::map<int, int32_t> savedDay;  // completed days -> the stored day counter, at each day banner
    ASSERT_TRUE(bot.RunUntil([&] {
        seen.Look(g);
        if (g.Active("Canvas/DayPanel/Stars")) savedDay[SaveData::day] = KeyValueStore::main().GetInt("day", 0);
        return false;
    }, 80000)) << "the bot stopped on the " << bot.bot->screen() << " screen";
    ASSERT_FALSE(bot.stalled) << bot.bot->failure();
    ASSERT_EQ(bot.bot->records().size(), 1u);
    const Autoplay::RunRecord& r = bot.bot->records()[0];
    EXPECT_EQ(World::main().sceneName(), "Title");
    EXPECT_EQ(r.daily.size(), static_cast<size_t>(r.day));
    EXPECT_EQ(r.daily.back(), r.total);
    int played = 0;
    for (int a : r.actions) played += a;
    EXPECT_EQ(played, r.day);
    // Every tenth day is saved before the next day begins.
    EXPECT_EQ(savedDay.size(), static_cast<size_t>(r.day));
    for (auto& [day, stored] : savedDay) EXPECT_EQ(stored, day / 10 * 10) << "after day " << day;
    const int goal = DataParam::Int(0);
    if (r.clear) {
        EXPECT_EQ(r.goal, goal);
        EXPECT_EQ(r.day, DataParam::Int(20 + goal));
        EXPECT_GE(r.total, DataParam::Long(goal));
        EXPECT_TRUE(g.Logged("最終クリア"));
        EXPECT_TRUE(seen.staffRoll);
        EXPECT_TRUE(seen.finalStatus);
        EXPECT_TRUE(seen.review);
        for (const std::string& key : RunKeys()) EXPECT_FALSE(KeyValueStore::main().HasKey(key)) << key;
    } else {
        EXPECT_LT(r.total, DataParam::Long(r.goal));
        EXPECT_EQ(r.day, DataParam::Int(20 + r.goal));
        EXPECT_TRUE(g.Logged("ゲームオーバー"));
        EXPECT_TRUE(seen.finalStatus);
        EXPECT_FALSE(seen.review);
        EXPECT_EQ(KeyValueStore::main().GetInt("day", 0), (r.day - 1) / 10 * 10);
    }
    ExpectSettingsKept(1, 4, 0);
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

TEST(WholeRun, TheFinalClearPlaysTheEpilogueAndTheCreditsThenDeletesTheSaveButNotTheSettings) {
    GameHarness g;
    StoreSettings(2, 0, 1);
    // A career saved on day 30.
    StoreCareer([] {
        SaveData::day = 30;
        SaveData::enrollment = 5000;
        SaveData::games = {5, 2, 1, 0};
    });
    g.Boot("Game", 7, true);
    ASSERT_EQ(SaveData::day, 30);
    ASSERT_TRUE(PressToTheMenu(g));
    MainManager::current->OnCheet();  // the last goal day ends with its target met

    BotDriver bot(g, Autoplay::Strategy::Steady);
    Seen seen;
    std::vector<int32_t> pages;
    ASSERT_TRUE(bot.RunUntil([&] {
        seen.Look(g);
        if (g.Active("Canvas/TV/TalkBox")) pages = g.Find("Canvas/TV/TalkBox")->Get<TalkManager>()->textIDs;
        return false;
    }, 20000)) << bot.bot->failure() << " on the " << bot.bot->screen() << " screen";
    EXPECT_EQ(pages, (std::vector<int32_t>{94, 109, 110, 111, 112, 95}));
    EXPECT_TRUE(g.Logged("最終クリア"));
    EXPECT_FALSE(g.Logged("ゲームオーバー"));
    EXPECT_TRUE(seen.staffRoll);
    EXPECT_TRUE(seen.finalStatus);
    EXPECT_TRUE(seen.review);
    ASSERT_EQ(bot.bot->records().size(), 1u);
    EXPECT_TRUE(bot.bot->records()[0].clear);
    EXPECT_EQ(bot.bot->records()[0].day, SaveData::lastDay());
    EXPECT_EQ(World::main().sceneName(), "Title");
    for (const std::string& key : RunKeys()) EXPECT_FALSE(KeyValueStore::main().HasKey(key)) << key;
    ExpectSettingsKept(2, 0, 1);
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

// However the adverts behave (how long they keep the screen, whether they ever come), one
// seed plays one career: the adverts and the effects never draw from the rules' source.
TEST(WholeRun, OneSeedPlaysTheSameCareerUnderEveryAdvertMode) {
    using Mode = LocalAdClient::Mode;
    struct BackToTheDefaultClient {
        ~BackToTheDefaultClient() {
            AdClient::Set(nullptr);
            AdMob::ResetForTests();
        }
    } restore;
    std::vector<int64_t> first;
    for (Mode mode : {Mode::Normal, Mode::Fail, Mode::Slow, Mode::Never, Mode::Off}) {
        SCOPED_TRACE(LocalAdClient::ModeName(mode));
        LocalAdClient::Settings settings;
        settings.mode = mode;
        AdClient::Set(std::make_unique<LocalAdClient>(settings));
        AdMob::ResetForTests();
        GameHarness g;
        g.Boot("Boot", 3);
        BotDriver bot(g, Autoplay::Strategy::Steady);
        ASSERT_TRUE(bot.RunUntil([] { return false; }, 80000)) << bot.bot->failure();
        ASSERT_EQ(bot.bot->records().size(), 1u);
        const std::vector<int64_t>& daily = bot.bot->records()[0].daily;
        if (first.empty())
            first = daily;
        else
            EXPECT_EQ(daily, first);
    }
}
