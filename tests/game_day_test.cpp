/*
 * Plays whole in-game days through the interface and compares the saved state with what the
 * screens show. Each test boots the Game scene, presses controls by their canvas path and lets the
 * harness run frames until the awaited panel or log entry appears. The fixture's helpers follow
 * the order of a day: StartDay, a menu choice, Confirm, PageThroughTV for a stream, Perform, then
 * NextDay. Results are read from the statics of SaveData and ActResultManager, while expected
 * costs and recoveries come from DataParam, so the tests follow changes to those tables.
 */
#include "game_harness.h"

#include "ads/AdOverlay.h"
#include "platform/Animator.h"
#include "presentation/ButtonManager.h"
#include "rules/CareerChart.h"
#include "presentation/ConfigManager.h"
#include "presentation/SoundManager.h"
#include "presentation/TalkManager.h"
#include "rules/ActConfirmationManager.h"
#include "rules/ActStreamManager.h"

namespace {
const std::string kMenu = "Canvas/ActMainSelect/Actions/";


// GoogleTest builds a new fixture, and so a new harness, for each test. A failed ASSERT inside one
// of these helpers leaves only the helper, and the test body goes on, so read the first reported
// failure before the later ones.
struct GameDayTest : ::testing::Test {
    GameHarness g;

    void StartDay() { ASSERT_TRUE(g.StartDay()); }
    void PageThroughTV() {
        ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/TV/TalkBox"); }));
        g.PageThroughTV();
    }
    void Perform() {
        // The count is taken before pressing because one test can run several performances. A
        // plain check that the entry exists would be met at once by an earlier day's entry, and no
        // press would be made.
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
    // Kept now for two later checks: the first row of the list must select this game, and the game
    // history must hold it once the day is over.
    int first = SaveData::games.front();
    ASSERT_TRUE(g.Click("Canvas/ActStream/Panel/Page0/List/Content/Row"));
    EXPECT_EQ(ActStreamManager::selectGameID, first);
    ASSERT_TRUE(g.Click("Canvas/ActStream/Panel/Page1/StreamThis"));
    Confirm();
    EXPECT_TRUE(g.Logged("MainManager.powerVar " + std::to_string(DataParam::Int(70))));
    // The TV has the screen to itself: the confirmation below it does not show.
    ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/TV/Blocker"); }));
    EXPECT_TRUE(g.HidesWhatIsBelow("Canvas/TV/Blocker"));
    // The set itself and its parts come after the backdrop.
    const auto& parts = g.Find("Canvas/TV")->children();
    EXPECT_EQ(parts.front()->name, "Blocker");
    EXPECT_EQ(parts[1]->name, "Set");
    // The object's own image would be drawn before its children, the Blocker among them, so the
    // picture has to live in the Set child.
    EXPECT_EQ(g.Find("Canvas/TV")->Get<Image>(), nullptr) << "the set draws under its backdrop";
    // The TV shows pages 93 and 96, then the performance runs.
    PageThroughTV();
    EXPECT_TRUE(g.Logged("id 93 0"));
    auto* talk = g.Find("Canvas/TV/TalkBox")->Get<TalkManager>();
    EXPECT_EQ(talk->textIDs, (std::vector<int>{93, 96}));
    Perform();
    ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/ActResult/Panel/NextPage"); }));
    // The day starts at full power, and the cost has already been taken when the result opens.
    // With a cost of 30 the save holds 70 and the bar must contain "70/100".
    EXPECT_EQ(SaveData::power, 100 - DataParam::Int(70));
    // The top bar follows the power charged and, below, the count.
    auto bar = [&](const std::string& name) { return g.Find("Canvas/MainBox/TopBar/" + name)->Get<Label>()->text(); };
    EXPECT_NE(bar("Power").find(std::to_string(SaveData::power) + "/100"), std::string::npos) << bar("Power");
    // Read before the press on NextPage, because that press adds the gain to the save.
    int64_t before = SaveData::enrollment;
    ASSERT_TRUE(g.Click("Canvas/ActResult/Panel/NextPage"));
    EXPECT_TRUE(g.Logged("登録者反映！"));
    // The gain must be above zero for the next check to mean anything: the shown counter can trail
    // the save only when there is something to count up. From 0 with a gain of 50, the save holds
    // 50 at once while the counter and the top bar are still below it.
    ASSERT_GT(ActResultManager::up_unit, 0);
    EXPECT_LT(ActResultManager::total_unit_pre, SaveData::enrollment);
    EXPECT_EQ(bar("Subs"), NumText::Kanketa(ActResultManager::total_unit_pre) + "人");
    EXPECT_EQ(SaveData::enrollment, before + ActResultManager::up_unit);
    // The first press completes the counter, the second ends the day.
    NextDay();
    EXPECT_EQ(ActResultManager::total_unit_pre, SaveData::enrollment);
    EXPECT_EQ(bar("Subs"), NumText::Kanketa(SaveData::enrollment) + "人");
    EXPECT_FALSE(g.Logged("次の日"));
    NextDay();
    EXPECT_TRUE(g.Logged("次の日"));
    EXPECT_EQ(SaveData::day, 1);
    // The history entry has the same value as the day counter after it has moved on, 1 for the
    // first day played.
    EXPECT_EQ(SaveData::dayHistory, std::vector<int32_t>{1});
    EXPECT_EQ(SaveData::gameHistory, std::vector<int32_t>{first});
    ASSERT_EQ(SaveData::addHistory.size(), 1u);
    StartDay();
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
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
    // Unlike a stream, this result has no counter to complete, so a single press ends the day.
    NextDay();
    EXPECT_EQ(SaveData::day, 1);
    EXPECT_EQ(SaveData::power, 100 - DataParam::Int(71));
    // A study day advances the day counter but leaves no entry in the history, which holds stream
    // days.
    EXPECT_TRUE(SaveData::dayHistory.empty());
    int raised = 0;
    // Each comparison adds 0 or 1, so this counts abilities above zero and ignores their size: 12,
    // 0, 3, 5, 1, 0 gives 4.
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
        // A failed holiday restores half, rounded down by the integer division, so 45 becomes 22.
        if (!ActResultManager::isSuccess) restore /= 2;
        // Cost and recovery are netted before the clamp. From 70 with a cost of 10 and a recovery
        // of 60, success gives 120, held to 100, while failure gives 70 - 10 + 30 = 90.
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
    // A negative id means that the visit brought no game. The outcome is drawn by the game, so the
    // checks below follow whichever branch came up.
    bool bought = ActResultManager::getGameID >= 0;
    EXPECT_EQ(g.Active("Canvas/ActResult/Panel/Pages/ShopTrue"), bought);
    EXPECT_EQ(g.Active("Canvas/ActResult/Panel/Pages/ShopFalse"), !bought);
    // Copied before the day ends, so the comparison with the front of the list does not depend on
    // the static keeping its value.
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
    // Sits right on the boundary: the act is allowed when power is at least the cost. With a cost
    // of 30, 29 is refused here and 30 is accepted further down.
    SaveData::power = DataParam::Int(71) - 1;
    ASSERT_TRUE(g.Click(kMenu + "Study"));
    ASSERT_TRUE(g.Click("Canvas/ActInfo/Panel/Option0"));
    auto* conf = g.Find("Canvas/ActConfirmation")->Get<ActConfirmationManager>();
    EXPECT_EQ(conf->powerText->color, (Color{1, 0.21960784f, 0.21960784f, 1}));
    // The button reads as disabled; a press changes nothing but says why.
    EXPECT_FALSE(conf->confirm->interactable());
    EXPECT_EQ(conf->confirm->text.get()->color, ButtonManager::kDisabled);
    // A matching id is not enough, since a channel counts as sounding only while its time is above
    // zero.
    auto sounding = [](SoundManager::ID id) {
        for (int ch = 0; ch < 5; ++ch)
            if (SoundManager::main->ids[ch] == id && SoundManager::main->time[ch] > 0) return true;
        return false;
    };
    SceneObject* line = conf->powerText->object();
    // The button is disabled here, so the tap goes to the centre of its rectangle on screen, as a
    // finger would.
    g.TapAt(g.Find("Canvas/ActConfirmation/Panel/Buttons/Confirm")->WorldRect().Center());
    // Few enough frames that the sound is still playing and the power line is still enlarged. The
    // longer run below gives the line time to return to exactly its normal scale.
    g.Frames(4);
    EXPECT_TRUE(sounding(SoundManager::ID::fault));
    EXPECT_FALSE(sounding(SoundManager::ID::button));
    EXPECT_GT(line->rect.localScale.x, 1.01f);
    g.Frames(120);
    EXPECT_FLOAT_EQ(line->rect.localScale.x, 1);
    EXPECT_FALSE(g.Active("Canvas/Mini"));
    EXPECT_TRUE(g.Active("Canvas/ActConfirmation"));
    EXPECT_EQ(SaveData::power, DataParam::Int(71) - 1);
    // The panel is closed and opened again after this change, and the text colour and the button
    // state must then follow the new power. The pointer in conf is used across both openings.
    SaveData::power = DataParam::Int(71);
    ASSERT_TRUE(g.Click("Canvas/ActConfirmation/Panel/Buttons/Cancel"));
    ASSERT_TRUE(g.Click("Canvas/ActInfo/Panel/Option0"));
    EXPECT_EQ(conf->powerText->color, (Color{0, 0, 0, 1}));
    EXPECT_TRUE(conf->confirm->interactable());
    Confirm();
    EXPECT_TRUE(g.RunUntil([&] { return g.Active("Canvas/Mini"); }));
}

namespace {
// The comparisons are strict, so rectangles that merely touch do not overlap: one spanning 0 to 50
// and another starting at 50 give 50 < 50, which is false.
bool Overlap(const RectF& a, const RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The texts and buttons of `screen` that the banner strip covers.
std::vector<std::string> UnderTheBanner(SceneObject* screen, SceneObject* strip) {
    // Paths are collected instead of a yes or no, so a failed comparison with an empty list prints
    // the offending objects.
    std::vector<std::string> hidden;
    std::vector<Label*> labels;
    std::vector<ButtonManager*> buttons;
    screen->GetAllInChildren(labels);
    screen->GetAllInChildren(buttons);
    RectF s = strip->WorldRect();
    // Hidden labels and labels without text are passed over, because they show the player nothing.
    for (Label* l : labels)
        if (l->object()->activeInHierarchy() && !l->text().empty() && Overlap(l->object()->WorldRect(), s))
            hidden.push_back(l->object()->Path());
    for (ButtonManager* b : buttons)
        if (b->object()->activeInHierarchy() && Overlap(b->object()->WorldRect(), s))
            hidden.push_back(b->object()->Path());
    return hidden;
}
}  // namespace

// The banner shows on the day banner and all through the performance, whose prompt is the
// only sign that the game waits for a tap.
TEST_F(GameDayTest, NoPromptOrButtonLiesUnderTheBannerStrip) {
    struct Screen {
        int w, h;
        float dpi;
    };
    // The screen values are global, so they are saved before the loop and put back by the
    // destructor. That also happens when an ASSERT leaves the test early; otherwise later tests
    // would run on the last size tried.
    struct KeepScreen {
        int w = Platform::screenWidth, h = Platform::screenHeight;
        float dpi = Platform::dpi;
        ~KeepScreen() {
            Platform::screenWidth = w;
            Platform::screenHeight = h;
            Platform::dpi = dpi;
        }
    } keep;
    // The cases vary shape as well as density: 600 by 800 is 3:4, and 1080 by 2400 is 9:20.
    for (Screen sc : {Screen{450, 800, 160}, Screen{400, 866, 160}, Screen{600, 800, 160}, Screen{720, 1280, 320},
                      Screen{1080, 2400, 480}}) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h) + " at " + std::to_string(sc.dpi) + " dpi");
        // Set before Boot, so that the scene and the overlay are built for this size.
        Platform::screenWidth = sc.w;
        Platform::screenHeight = sc.h;
        Platform::dpi = sc.dpi;
        g.Boot("Game");
        BuildAdOverlay(World::main());
        // A lookup and not a stored pointer, so each use finds the strip that exists at that
        // moment.
        auto strip = [&] { return g.Find("AdOverlay/banner"); };
        // Both must be on show before comparing, because inactive objects are skipped and a hidden
        // panel would pass with nothing checked.
        ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/DayPanel/Stars") && g.Active("AdOverlay/banner"); }));
        EXPECT_EQ(UnderTheBanner(g.Find("Canvas/DayPanel"), strip()), std::vector<std::string>{});
        StartDay();
        ASSERT_TRUE(g.Click(kMenu + "Study"));
        ASSERT_TRUE(g.Click("Canvas/ActInfo/Panel/Option0"));
        Confirm();
        ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/Mini") && g.Active("AdOverlay/banner"); }));
        g.Frames(2);
        // Guards the next check: an inactive hint would be skipped and could not be reported as
        // covered.
        EXPECT_TRUE(g.Active("Canvas/Mini/Hint"));
        EXPECT_EQ(UnderTheBanner(g.Find("Canvas/Mini"), strip()), std::vector<std::string>{});
    }
}

// The language switch restarts the canvas to relabel it; the room's props and the
// streamer's pose must come back as they were, not as copies of the first prop.
TEST_F(GameDayTest, SwitchingTheLanguageKeepsThePropsAndThePose) {
    g.Boot("Game");
    StartDay();
    auto* mm = MainManager::current;
    mm->body->Play("tired");
    g.Frames(10);
    // These pointers are used again after the switch, so the test also needs the same animators to
    // survive the canvas restart.
    Animator* looks[4] = {mm->moya1.get(), mm->moya2.get(), mm->moya3.get(), mm->body.get()};
    std::string states[4], sprites[4];
    for (int i = 0; i < 4; ++i) {
        states[i] = looks[i]->stateName();
        sprites[i] = looks[i]->object()->Get<Image>()->sprite;
    }
    // Shows that the props differ beforehand. If they all had the first one's state, copies of it
    // could not be told from the originals.
    EXPECT_EQ(states[0], "moya1");
    EXPECT_EQ(states[2], "moya3");
    ASSERT_TRUE(g.Click("Canvas/ActMainSelect/ConfigButton"));
    auto* config = g.Find("Canvas/Config")->GetInChildren<ConfigManager>();
    ASSERT_NE(config, nullptr);
    config->drop->value = 1;
    // The handler is called directly after setting the value, and no frame runs before the
    // comparisons, so states and sprites must be right as soon as it returns.
    config->OnDrop();
    EXPECT_EQ(LocalizeManager::systemLanguage(), 10);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(looks[i]->stateName(), states[i]) << i;
        EXPECT_EQ(looks[i]->object()->Get<Image>()->sprite, sprites[i]) << i;
    }
}

// A day whose outcome is known: abilities far above every requirement make a sure success.
// The panel shows that day's own numbers, in either language.
TEST_F(GameDayTest, TheWhyPanelExplainsTheStreamWithTheDaysOwnNumbers) {
    g.Boot("Game");
    StartDay();
    // Set before the game is chosen, so the chance is worked out from these values. The number 999
    // is also what the panel's rows are searched for below.
    for (int i = 0; i < 6; ++i) SaveData::Ability(i) = 999;
    ASSERT_TRUE(g.Click(kMenu + "Stream"));
    ASSERT_TRUE(g.Click("Canvas/ActStream/Panel/Page0/List/Content/Row"));
    ASSERT_TRUE(g.Click("Canvas/ActStream/Panel/Page1/StreamThis"));
    Confirm();
    PageThroughTV();
    Perform();
    ASSERT_TRUE(g.Click("Canvas/ActResult/Panel/NextPage"));
    // A reference to the live static and not a copy, so the panel's texts are compared with the
    // current values.
    const StreamReasons& why = ActResultManager::reasons;
    ASSERT_TRUE(why.drawn && why.changeDrawn);
    EXPECT_EQ(why.odds.percent, 100);
    EXPECT_TRUE(ActResultManager::isSuccess);
    EXPECT_EQ(why.change.change, ActResultManager::up_unit);
    EXPECT_TRUE(why.change.floorBand) << "the first stream starts from no one";
    ASSERT_TRUE(g.Click("Canvas/ActResult/Panel/Pages/Stream/Why"));
    auto text = [&](const std::string& name) { return g.Find("Canvas/Why/Panel/" + name)->Get<Label>()->text(); };
    auto has = [](const std::string& t, const std::string& part) { return t.find(part) != std::string::npos; };
    for (int language : {22, 10}) {
        SCOPED_TRACE(language);
        LocalizeManager::SetSystemLanguage(language);
        // Closing and reopening the panel makes it fill its texts again in the language just set.
        g.Find("Canvas/Why")->SetActive(false);
        g.Find("Canvas/Why")->SetActive(true);
        g.Frames(2);
        EXPECT_TRUE(has(text("Chance"), "100%")) << text("Chance");
        EXPECT_TRUE(has(text("Draw"), std::to_string(why.draw))) << text("Draw");
        // The message is looked up inside the loop, so the expected wording is in the language
        // under test.
        EXPECT_TRUE(has(text("Draw"), DataMes::Text(325))) << text("Draw");
        EXPECT_TRUE(has(text("Demand"), "★" + std::to_string(why.demand))) << text("Demand");
        EXPECT_TRUE(has(text("Growth"), NumText::Kanketa(why.change.floorLanded))) << text("Growth");
        EXPECT_TRUE(has(text("Total"), "+" + NumText::Kanketa(ActResultManager::up_unit))) << text("Total");
        int rows = 0;
        for (auto& c : g.Find("Canvas/Why/Panel/Needs")->children())
            if (c->activeSelf() && !c->destroyed()) {
                ++rows;
                EXPECT_TRUE(has(c->Child("Value")->Get<Label>()->text(), "999")) << c->Child("Value")->Get<Label>()->text();
            }
        int asked = 0;
        // A requirement of zero gets no row: needs of 3, 0, 2, 0, 0, 1 must show three.
        for (int32_t n : why.needs) asked += n > 0;
        EXPECT_EQ(rows, asked);
    }
    ASSERT_TRUE(g.Click("Canvas/Why/Panel/Buttons/Close"));
    EXPECT_FALSE(g.Active("Canvas/Why"));
}

// The career chart draws the run from the history the save keeps: a step and a marker for
// each stream (gain or loss), the total held to today, the goal chain with met goals ticked.
TEST_F(GameDayTest, TheStatusScreenChartsTheCareerFromTheStreamHistory) {
    g.Boot("Game");
    StartDay();
    SaveData::day = DataParam::Int(21) + 2;  // the first goal is behind
    // The three lists are parallel by index, and the last stream falls on today. The gains must
    // add up to the enrollment set below: 150, then 150 - 30 = 120, then 120 + 400 = 520.
    SaveData::dayHistory = {2, 3, SaveData::day};
    SaveData::addHistory = {150, -30, 400};
    SaveData::gameHistory = {0, 0, 0};
    SaveData::enrollment = 520;
    EXPECT_EQ(CareerChart::TotalsAfterStreams(), (std::vector<int64_t>{150, 120, 520}));
    ASSERT_TRUE(g.Click("Canvas/ActMainSelect/StatusButton"));
    auto* chart = g.Find("Canvas/Status/Panel/Chart")->Get<CareerChart>();
    SceneObject* plot = chart->plot.get();
    std::vector<SceneObject*> dots, ticks;
    for (auto& c : plot->children()) {
        if (c->destroyed() || !c->activeSelf()) continue;
        if (c->name == "Dot") dots.push_back(c.get());
        if (auto* l = c->Get<Label>(); l && l->text() == "✓") ticks.push_back(c.get());
    }
    auto near = [](Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f; };
    // Returns the first dot at a point, compared with a small tolerance because positions are
    // floats. Null means that nothing was drawn there.
    auto dotAt = [&](Vec2 p) -> SceneObject* {
        for (SceneObject* d : dots)
            if (near(d->rect.anchoredPosition, p)) return d;
        return nullptr;
    };
    struct Marker {
        int day;
        int64_t total;
        Color color;
    } markers[] = {{2, 150, CareerChart::kGain}, {3, 120, CareerChart::kLoss}, {SaveData::day, 520, CareerChart::kGain}};
    for (const Marker& m : markers) {
        SceneObject* d = dotAt(chart->At(m.day, m.total));
        ASSERT_NE(d, nullptr) << "day " << m.day;
        EXPECT_EQ(d->Get<Image>()->color, m.color) << "day " << m.day;
    }
    // Today's point is the biggest marker; the next goal is marked at its day and target.
    SceneObject* today = nullptr;
    // A stream's marker can share today's point, so position alone does not settle it, and the
    // size picks out the larger one.
    for (SceneObject* d : dots)
        if (d->Size().x > 8 && near(d->rect.anchoredPosition, chart->At(SaveData::day, 520))) today = d;
    EXPECT_NE(today, nullptr);
    SceneObject* next = dotAt(chart->At(DataParam::Int(22), DataParam::Long(2)));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Get<Image>()->color, CareerChart::kNextGoal);
    // The second goal is still ahead, so just the first carries a tick.
    EXPECT_EQ(ticks.size(), 1u);
    // On the log scale ten times more is one step up, whatever the total.
    float decade = chart->At(0, 100).y - chart->At(0, 10).y;
    EXPECT_NEAR(chart->At(0, 10000).y - chart->At(0, 1000).y, decade, 0.01f);
    // Zero has no logarithm, so the chart has to place it on the base line itself.
    EXPECT_FLOAT_EQ(chart->At(0, 0).y, 0);
    // Reopening draws the same pieces once.
    size_t pieces = 0;
    // Destroyed children may still be listed, so the size of the list would count pieces from an
    // earlier drawing.
    for (auto& c : plot->children()) pieces += !c->destroyed();
    ASSERT_TRUE(g.Click("Canvas/BackButton"));
    ASSERT_TRUE(g.Click("Canvas/ActMainSelect/StatusButton"));
    size_t again = 0;
    for (auto& c : plot->children()) again += !c->destroyed();
    EXPECT_EQ(again, pieces);
}
