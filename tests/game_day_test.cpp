#include "game_harness.h"

#include "presentation/TalkManager.h"
#include "rules/ActConfirmationManager.h"
#include "rules/ActStreamManager.h"

namespace {
const std::string kMenu = "Canvas/ActMainSelect/Actions/";


struct GameDayTest : ::testing::Test {
    GameHarness g;

    void StartDay() { ASSERT_TRUE(g.StartDay()); }
    void PageThroughTV() {
        ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/TV/TalkBox"); }));
        g.PageThroughTV();
    }
    void Perform() {
        size_t before = g.Count("mini完了");
        ASSERT_TRUE(g.PressUntil([&] { return g.Count("mini完了") > before; }));
    }
    void Confirm() { ASSERT_TRUE(g.Click("Canvas/ActConfirmation/Panel/Buttons/Confirm")); }
    void NextDay() {
        ASSERT_TRUE(g.Click("Canvas/ActResult/Panel/NextDay"));
    }
};
}  // namespace

TEST_F(GameDayTest, AStreamDayFromTheMenuToTheNextDay) {
    g.Boot("Game");
    StartDay();
    EXPECT_TRUE(g.Logged("元気"));
    ASSERT_TRUE(g.Click(kMenu + "Stream"));
    EXPECT_EQ(MainManager::actType, 0);
    int first = SaveData::games.front();
    ASSERT_TRUE(g.Click("Canvas/ActStream/Panel/Page0/List/Content/Row"));
    EXPECT_EQ(ActStreamManager::selectGameID, first);
    ASSERT_TRUE(g.Click("Canvas/ActStream/Panel/Page1/StreamThis"));
    Confirm();
    EXPECT_TRUE(g.Logged("MainManager.powerVar " + std::to_string(DataParam::Int(70))));
    // The TV shows pages 93 and 96, then the performance runs.
    PageThroughTV();
    EXPECT_TRUE(g.Logged("id 93 0"));
    auto* talk = g.Find("Canvas/TV/TalkBox")->Get<TalkManager>();
    EXPECT_EQ(talk->textIDs, (std::vector<int>{93, 96}));
    Perform();
    ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/ActResult/Panel/NextPage"); }));
    EXPECT_EQ(SaveData::power, 100 - DataParam::Int(70));
    int64_t before = SaveData::enrollment;
    ASSERT_TRUE(g.Click("Canvas/ActResult/Panel/NextPage"));
    EXPECT_TRUE(g.Logged("登録者反映！"));
    EXPECT_EQ(SaveData::enrollment, before + ActResultManager::up_unit);
    // The first press completes the counter, the second ends the day.
    NextDay();
    EXPECT_EQ(ActResultManager::total_unit_pre, SaveData::enrollment);
    EXPECT_FALSE(g.Logged("次の日"));
    NextDay();
    EXPECT_TRUE(g.Logged("次の日"));
    EXPECT_EQ(SaveData::day, 1);
    EXPECT_EQ(SaveData::dayHistory, std::vector<int32_t>{1});
    EXPECT_EQ(SaveData::gameHistory, std::vector<int32_t>{first});
    ASSERT_EQ(SaveData::addHistory.size(), 1u);
    StartDay();
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

TEST_F(GameDayTest, StudyHolidayAndShopDays) {
    g.Boot("Game", 3);
    StartDay();
    // Study option 2.
    ASSERT_TRUE(g.Click(kMenu + "Study"));
    ASSERT_TRUE(g.Click("Canvas/ActInfo/Panel/Option2"));
    Confirm();
    Perform();
    NextDay();
    EXPECT_EQ(SaveData::day, 1);
    EXPECT_EQ(SaveData::power, 100 - DataParam::Int(71));
    EXPECT_TRUE(SaveData::dayHistory.empty());
    int raised = 0;
    for (int a = 0; a < 6; ++a) raised += SaveData::Ability(a) > 0;
    EXPECT_GE(raised, ActResultManager::isSuccess ? 4 : 1);
    // Both holidays.
    for (int option = 0; option < 2; ++option) {
        StartDay();
        int powerBefore = SaveData::power;
        ASSERT_TRUE(g.Click(kMenu + "Holiday"));
        ASSERT_TRUE(g.Click("Canvas/ActHoliday/Panel/Option" + std::to_string(option)));
        Confirm();
        Perform();
        int restore = DataParam::Int(option == 0 ? 145 : 146);
        if (!ActResultManager::isSuccess) restore /= 2;
        EXPECT_EQ(SaveData::power, std::clamp(powerBefore - DataParam::Int(72) + restore, 0, 100)) << option;
        NextDay();
    }
    // A shop visit: success adds the game at the front, failure adds nothing.
    StartDay();
    size_t owned = SaveData::games.size();
    ASSERT_TRUE(g.Click(kMenu + "Shop"));
    ASSERT_TRUE(g.Click("Canvas/ActShop/Panel/Option3"));
    Confirm();
    Perform();
    bool bought = ActResultManager::getGameID >= 0;
    EXPECT_EQ(g.Active("Canvas/ActResult/Panel/Pages/ShopTrue"), bought);
    EXPECT_EQ(g.Active("Canvas/ActResult/Panel/Pages/ShopFalse"), !bought);
    int id = ActResultManager::getGameID;
    NextDay();
    EXPECT_EQ(SaveData::games.size(), owned + (bought ? 1 : 0));
    if (bought) {
        EXPECT_EQ(SaveData::games.front(), id);
    }
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

TEST_F(GameDayTest, RefusedConfirmationWhenPowerIsOneBelowTheCost) {
    g.Boot("Game");
    StartDay();
    SaveData::power = DataParam::Int(71) - 1;
    ASSERT_TRUE(g.Click(kMenu + "Study"));
    ASSERT_TRUE(g.Click("Canvas/ActInfo/Panel/Option0"));
    auto* conf = g.Find("Canvas/ActConfirmation")->Get<ActConfirmationManager>();
    EXPECT_EQ(conf->powerText->color, (Color{1, 0.21960784f, 0.21960784f, 1}));
    Confirm();
    g.Frames(120);
    EXPECT_FALSE(g.Active("Canvas/Mini"));
    EXPECT_TRUE(g.Active("Canvas/ActConfirmation"));
    SaveData::power = DataParam::Int(71);
    ASSERT_TRUE(g.Click("Canvas/ActConfirmation/Panel/Buttons/Cancel"));
    ASSERT_TRUE(g.Click("Canvas/ActInfo/Panel/Option0"));
    EXPECT_EQ(conf->powerText->color, (Color{0, 0, 0, 1}));
    Confirm();
    EXPECT_TRUE(g.RunUntil([&] { return g.Active("Canvas/Mini"); }));
}
