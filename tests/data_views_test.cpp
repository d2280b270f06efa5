/*
 * Runs the views of the data layer inside a small scene and compares what their labels, icons and
 * star rows show. Placeholder tests fill the static game state, render a message id and read the
 * label in both languages, while typing tests step frames of 1/60 s and watch the text grow. The
 * fixture sets up engine, tables, language and stored options anew, because these are shared by
 * the whole process. The language test stands outside the fixture and cleans up for itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Ui.h"  // before the data headers, whose views need Label complete
#include "data/DataMes.h"
#include "data/HoshiManager.h"
#include "data/IconManager.h"
#include "data/NumText.h"
#include "data_support.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "presentation/SoundManager.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// Rows 1 and 2 are the unit goals, and rows 21 and 22 the days they fall due: 500 by day 10, then
// 3000 by day 21. Rows 70 to 73 hold the power cost of action types 0 to 3. The values differ from
// one another so that a wrong row shows.
const char* kParams =
    "0,2,\n1,500,\n2,3000,\n21,10,\n22,21,\n"
    "70,25,\n71,20,\n72,0,\n73,15,\n80,90,\n81,85,\n"
    "82,15,\n83,20,\n84,45,\n85,60,\n100,130,\n101,50,\n102,70,\n103,40,\n";
// The doubled backslash puts a backslash and an n into the table, which the rendered text must
// show as a real line break. Game 0 needs only CHA 10; game 1, with demand and difficulty 4, fits
// shop options 0 and 1.
const char* kGames =
    "; id,title,titleEng,sub,subEng,genre,genreEng,demand,difficulty,CHA,ACT,OBS,TEC,RES\n"
    "0,釣り\\n日和,Fishing\\nDay,癒やし,Relaxing,釣り,Fishing,2,1,10,0,0,0,0\n"
    "1,大作,Epic,副題,Tagline,ジャンル,Genre,4,4,0,0,0,0,0\n";
// The second cell is the Japanese text and the third the English one. Row 20 has a further cell
// with a note, which does not show in the label. Rows 49 to 54 are the ability names that the icon
// row asks for.
const char* kMessages =
    "1,[day]日目 [day],Day [day] [day],\n"
    "2,あと[left_day]日,[left_day] left,\n"
    "3,[goal_day]日目までに[target_unit]人,[target_unit] by day [goal_day],\n"
    "4,[left_unit],[left_unit],\n"
    "5,[var_power]|[up_unit]|[total_unit_pre],[var_power]|[up_unit]|[total_unit_pre],\n"
    "6,[games_number] [stream_total] [unit_total],[games_number] [stream_total] [unit_total],\n"
    "7,[local_num] [local_num_var],[local_num] [local_num_var],\n"
    "8,[foo] [power] [Day] [,[foo] [power] [Day] [,\n"
    "9,Ver.[version],Ver.[version],\n"
    "10,[need_power] [success_rate] [game_name],[need_power] [success_rate] [game_name],\n"
    "11,一\\n二,one\\ntwo,\n"
    "20,abcdefghijklmnopqrstuvwxy,abcdefghijklmnopqrstuvwxy,25 letters\n"
    "21,abc,abc,\n"
    "22,あいう,xyz,\n"
    "49,知識,Intellect,\n50,話術,Charm,\n51,反射神経,Action,\n52,観察力,Observation,\n53,技術,Technique,\n"
    "54,根性,Resilience,\n";

// A sound device whose players count the times the talk blip starts.
int gBlips = 0;
// The base Play runs first, so a counted player still behaves like a plain one. Other clips are
// not counted.
struct CountingPlayer : AudioPlayer {
    void Play() override {
        AudioPlayer::Play();
        if (clip_ && clip_->name == "talk") ++gBlips;
    }
};
struct CountingDevice : AudioDevice {
    std::unique_ptr<AudioPlayer> CreatePlayer(bool) override { return std::make_unique<CountingPlayer>(); }
};

// The three pointers are filled by Build and belong to the scene, so they are of use only after
// Build and until the engine is reset.
struct DataViews : ::testing::Test {
    SceneObject* canvas = nullptr;
    DataMes* view = nullptr;
    Label* label = nullptr;

    void SetUp() override {
        InstallEngine();
        ResetEngine();
        datatest::ResetState();
        // Must follow ResetState, which would otherwise clear these overrides again.
        datatest::UseTables(kParams, kMessages, kGames);
        datatest::UseLanguage(22);
        KeyValueStore::main().DeleteAll();
        gBlips = 0;
    }
    void TearDown() override {
        ResetEngine();
        // One test installs a device that counts blips; a plain device takes its place so that
        // later tests do not use it.
        AudioDevice::Set(std::make_unique<AudioDevice>());
        Platform::SetDeviceLanguage(-1);
        KeyValueStore::main().DeleteAll();
        datatest::ResetState();
    }

    // A canvas with one message view (and the sound player when asked), after one frame.
    void Build(bool typing = false, bool sound = false, int textID = 21) {
        // The fields are set while the scene is being built, before the hooks of the new
        // behaviours run, so the first render already uses this id and typing mode.
        World::main().RegisterScene("T", [&](World& w) {
            if (sound) w.CreateRoot("Sound")->Add<SoundManager>();
            canvas = w.CreateRoot("Canvas");
            SceneObject* o = canvas->AddChild("Text");
            label = o->Add<Label>();
            view = o->Add<DataMes>();
            view->isPPP = typing;
            view->textID = textID;
        });
        World::main().LoadSceneNow("T");
        Frames(1);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) StepFrame(kFrame);
    }
    std::string Render(int id) {
        // For a view that does not type, the label holds the whole text as soon as SetText
        // returns. A typing view would still be at its start here.
        view->textID = id;
        view->SetText();
        return label->text();
    }
};

// ---- Placeholders

TEST_F(DataViews, PlaceholdersResolveAgainstTheGameStateInBothLanguages) {
    Build();
    SaveData::day = 18;  // day 19 is played; the goal of day 21 is current
    SaveData::enrollment = 1234;
    SaveData::power = 80;
    SaveData::games = {1, 2, 3};
    SaveData::dayHistory = {1, 2};
    SaveData::gameHistory = {0, 0};
    SaveData::param_CHA = 5;
    ActResultManager::var_power = -3;
    ActResultManager::up_unit = 15000;
    ActResultManager::total_unit_pre = 0;
    view->localNum = 1234567;

    struct Case {
        int id;
        std::string ja, en;
    };
    // Some values by hand: 21 - 18 leaves 3 days, and 3000 - 1234 leaves 1766 units, written 1.77K
    // in English. Message 8 shows that an unknown name, a name in the wrong case and a lone
    // bracket stay as they are. In message 7 only the second form gets a sign and the short
    // notation.
    const Case cases[] = {
        {1, "19日目 19", "Day 19 19"},
        {2, "あと3日", "3 left"},
        {3, "21日目までに3000人", "3K by day 21"},
        {4, "1766", "1.77K"},
        {5, "-3|+1万5000|0", "-3|+15K|0"},
        {6, "3 2 1234", "3 2 1.23K"},
        {7, "1234567 +123万4567", "1234567 +1.23M"},
        {8, "[foo] 80 [Day] [", "[foo] 80 [Day] ["},
        {9, "Ver." + Platform::Version(), "Ver." + Platform::Version()},
        {10, "25 50 釣り\n日和", "25 50 Fishing\nDay"},  // a line break inside a filled-in title works too
        {11, "一\n二", "one\ntwo"},
    };
    for (const Case& c : cases) {
        datatest::UseLanguage(22);
        EXPECT_EQ(Render(c.id), c.ja) << c.id;
        datatest::UseLanguage(10);
        EXPECT_EQ(Render(c.id), c.en) << c.id;
        // textAll holds the resolved text, not the message with its placeholders.
        EXPECT_EQ(view->textAll, c.en) << c.id;
    }
}

TEST_F(DataViews, SignsAndTheFirstDay) {
    Build();
    datatest::UseLanguage(10);
    struct Case {
        int32_t varPower;
        int64_t upUnit;
        const char* text;
    };
    // The plus belongs to positive changes only: 0 has no sign, and a negative number brings its
    // own minus, so -350 must not become +-350. The total never gets a sign.
    for (const Case& c : {Case{5, -350, "+5|-350|0"}, Case{0, 0, "0|0|0"}, Case{-3, 1500, "-3|+1.5K|0"}}) {
        ActResultManager::var_power = c.varPower;
        ActResultManager::up_unit = c.upUnit;
        EXPECT_EQ(Render(5), c.text);
    }
    // The stored day counts from 0 and the shown day from 1. The first goal falls due on day 10,
    // so 10 days are left.
    SaveData::day = 0;
    EXPECT_EQ(Render(1), "Day 1 1");
    EXPECT_EQ(Render(2), "10 left");
}

TEST_F(DataViews, ActionPlaceholdersFollowTheDaysAction) {
    Build();
    SaveData::param_CHA = 5;  // half of game 0's requirement
    struct Case {
        int actType, option;
        const char* text;
    };
    // The cost comes from row 70 + action type, so a shop visit of type 3 costs 15. Only a stream,
    // type 0, has a game name; elsewhere the placeholder stays in the text. An action type outside
    // 0 to 3 resolves none of the three.
    const Case cases[] = {
        {0, 0, "25 50 釣り\n日和"},
        {1, 0, "20 90 [game_name]"},
        {2, 1, "0 85 [game_name]"},
        {3, 0, "15 15 [game_name]"},  // game 1 is still in the shops of options 0 and 1
        {3, 1, "15 20 [game_name]"},
        {3, 2, "15 0 [game_name]"},   // nothing for option 2
        {4, 0, "[need_power] [success_rate] [game_name]"},
        {-1, 0, "[need_power] [success_rate] [game_name]"},
    };
    for (const Case& c : cases) {
        MainManager::actType = c.actType;
        MainManager::actactIndex = c.option;
        EXPECT_EQ(Render(10), c.text) << c.actType << "/" << c.option;
    }
}

TEST_F(DataViews, MissingMessageLeavesTheLabelEmptyAndSaysWhich) {
    Build();
    // A text is shown first, so the empty label below proves that the failed render cleared it.
    ASSERT_EQ(Render(21), "abc");
    datatest::ErrorLog log;
    EXPECT_NO_THROW(Render(999));
    EXPECT_EQ(label->text(), "");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("message 999 is missing from " + Resources::DisplayPath("CSV/msg")), std::string::npos)
        << log.lines[0];
    // The label is rendered anew whenever the view becomes active.
    view->textID = 21;
    view->object()->SetActive(false);
    view->object()->SetActive(true);
    EXPECT_EQ(label->text(), "abc");
}

TEST_F(DataViews, MissingParameterFailsTheRender) {
    // Message 21 has no placeholder at all, yet rendering it fails: the stream cost is looked up
    // whatever the text uses. Unlike a missing message, a missing parameter comes out of SetText
    // as an exception.
    datatest::UseTables("0,1,\n1,10,\n21,5,", kMessages, kGames);  // no 70: the stream cost is unknown
    Build();
    view->textID = 21;
    EXPECT_THROW(view->SetText(), std::out_of_range);
    EXPECT_EQ(label->text(), "");
}

// ---- Language

TEST(DataLanguage, DecidedOnceFromTheSavedChoiceOrTheDevice) {
    struct Case {
        const char* name;
        int saved, device;
        int code, savedAfter;
        bool stored;  // the options were written
    };
    // A saved choice of 0 means Japanese, 1 English and -1 undecided. The device is consulted only
    // while the choice is undecided. A third language is shown in Japanese but saved as -1, so it
    // stays undecided even though the options were written.
    const Case cases[] = {
        {"first run, Japanese device", -1, 22, 22, 0, true},
        {"first run, English device", -1, 10, 10, 1, true},
        {"first run, third language", -1, 7, 22, -1, true},
        {"saved English, Japanese device", 1, 22, 10, 1, false},
        {"saved Japanese, English device", 0, 10, 22, 0, false},
    };
    for (const Case& c : cases) {
        // Forgets the decision of the previous case; without this the first case would settle the
        // language for all of them.
        datatest::ResetState();
        KeyValueStore::main().DeleteAll();
        SaveData::language = c.saved;
        Platform::SetDeviceLanguage(c.device);
        EXPECT_EQ(LocalizeManager::systemLanguage(), c.code) << c.name;
        EXPECT_EQ(SaveData::language, c.savedAfter) << c.name;
        // With a choice already saved nothing is written, so the key must be absent from the store
        // that was just emptied.
        EXPECT_EQ(KeyValueStore::main().HasKey("language"), c.stored) << c.name;
        if (c.stored) {
            EXPECT_EQ(KeyValueStore::main().GetInt("language"), c.savedAfter) << c.name;
        }
        // Decided once: a later change of the device is not seen in this process.
        Platform::SetDeviceLanguage(c.device == 10 ? 22 : 10);
        EXPECT_EQ(LocalizeManager::systemLanguage(), c.code) << c.name;
    }
    // A third language is asked about again at the next start.
    datatest::ResetState();
    SaveData::language = -1;
    Platform::SetDeviceLanguage(7);
    EXPECT_EQ(LocalizeManager::systemLanguage(), 22);
    // Stands for a new start of the program: the decision is forgotten while the saved -1 remains,
    // so the device is asked again and its English is now saved as 1.
    LocalizeManager::ResetForTests();
    Platform::SetDeviceLanguage(10);
    EXPECT_EQ(LocalizeManager::systemLanguage(), 10);
    EXPECT_EQ(SaveData::language, 1);

    Platform::SetDeviceLanguage(-1);
    KeyValueStore::main().DeleteAll();
    datatest::ResetState();
}

// ---- Typing

TEST_F(DataViews, TypingTakesOneTimePerUnitAndNextPageCompletesIt) {
    Build(true, false, 20);
    // 25 letters at 0.1 s each: 2.5 s.
    Frames(144);  // 2.4 s
    // Between 20 and 25 letters are allowed, so the test depends on the pace but not on the exact
    // frame in which a letter appears.
    EXPECT_LT(label->text().size(), 25u);
    EXPECT_GT(label->text().size(), 20u);
    Frames(9);
    EXPECT_EQ(label->text(), "abcdefghijklmnopqrstuvwxy");
    // NextPage returns true once the text is complete, which tells the caller that it may move on.
    EXPECT_TRUE(view->NextPage());

    view->SetText();
    Frames(60);
    EXPECT_GT(label->text().size(), 5u);
    EXPECT_LT(label->text().size(), 15u);
    // While letters are still missing, NextPage shows all of them and returns false, so one press
    // finishes the page and the next one turns it.
    EXPECT_FALSE(view->NextPage());
    EXPECT_EQ(label->text(), "abcdefghijklmnopqrstuvwxy");
    Frames(10);  // the typing stopped: it does not write over the whole text
    EXPECT_EQ(label->text(), "abcdefghijklmnopqrstuvwxy");
    EXPECT_TRUE(view->NextPage());
}

TEST_F(DataViews, NextPageCountsUtf16UnitsAndANewRenderStopsTheOldTyping) {
    Build(true, false, 22);
    // Together with the frame in Build this is 8 frames, about 0.13 s: past the first letter at
    // 0.1 s and short of the second.
    Frames(7);  // one of three letters
    EXPECT_EQ(label->text(), "あ");
    EXPECT_FALSE(view->NextPage());
    EXPECT_EQ(label->text(), "あいう");
    // The text is three UTF-16 units but nine bytes in UTF-8, so comparing a letter count with the
    // byte length would never find the page complete.
    EXPECT_TRUE(view->NextPage());

    view->textID = 20;
    view->SetText();
    Frames(2);
    view->textID = 21;
    view->SetText();  // the long page's typing must not go on over this one
    // One second is enough for the old typing to write several letters of the long page, had it
    // gone on.
    Frames(60);
    EXPECT_EQ(label->text(), "abc");
}

TEST_F(DataViews, TypingBlipsOnlyInFramesWhereTheTextGrew) {
    // The device must be in place before Build creates the sound manager, so that its players are
    // the counting ones.
    AudioDevice::Set(std::make_unique<CountingDevice>());
    Build(true, true, 21);
    ASSERT_NE(SoundManager::main, nullptr);
    // Build has already started typing once; the count and the page both begin again here.
    gBlips = 0;
    view->SetText();
    std::string before = label->text();
    int grew = 0;
    for (int i = 0; i < 40; ++i) {
        int blips = gBlips;
        Frames(1);
        bool changed = label->text() != before;
        grew += changed;
        // Compares sound and text frame by frame, so a blip one frame early or late fails even
        // when the total is right.
        EXPECT_EQ(gBlips - blips, changed ? 1 : 0) << "frame " << i << " text \"" << label->text() << "\"";
        before = label->text();
    }
    // Forty frames are about 0.67 s, enough for three letters at 0.1 s each.
    EXPECT_EQ(grew, 3);
    EXPECT_EQ(gBlips, 3);
    // A new page clears the label: that is not a letter, so no blip.
    view->SetText();
    Frames(1);
    EXPECT_EQ(gBlips, 3);
    // NextPage shows the rest at once: one blip for the frame in which it appeared.
    EXPECT_FALSE(view->NextPage());
    // Three letters gave three blips; showing the whole page at once adds a single one, not one
    // per letter.
    Frames(3);
    EXPECT_EQ(gBlips, 4);

    // A view that does not type never blips.
    view->isPPP = false;
    gBlips = 0;
    Render(20);
    Render(21);
    Frames(5);
    EXPECT_EQ(gBlips, 0);
}

// ---- Ability rows and star rows

TEST_F(DataViews, AbilityRowShowsIconNameAndSignedChange) {
    // These are filled by the scene builder and then handed to the row, which drives the icon, the
    // name and the number but creates none of them.
    IconManager* row = nullptr;
    Animator* icon = nullptr;
    Label* name = nullptr;
    Label* var = nullptr;
    World::main().RegisterScene("T", [&](World& w) {
        SceneObject* r = w.CreateRoot("Row");
        row = r->Add<IconManager>();
        SceneObject* i = r->AddChild("Icon");
        i->Add<Image>();
        icon = i->Add<Animator>();
        icon->controller = "ability_icon";
        SceneObject* n = r->AddChild("Name");
        name = n->Add<Label>();
        DataMes* m = n->Add<DataMes>();
        m->textID = 21;
        SceneObject* v = r->AddChild("Var");
        var = v->Add<Label>();
        // Black is neither of the two colours expected below, so a colour that was never set would
        // show.
        var->color = Color{0, 0, 0, 1};
        row->icon = icon;
        row->text = m;
        row->varText = var;
    });
    World::main().LoadSceneNow("T");

    struct Case {
        int type, value;
        const char* state;
        int message;
        const char* name;
        const char* text;
        Color color;
    };
    const Color up = MainManager::ColorUp, loss = NumText::LossColor;
    // The cases run on one row and build on each other. Type 9 must keep the Helix icon and
    // message 54 of the case before it, while its number still changes. The final 0 must keep the
    // loss colour left by that -2.
    const Case cases[] = {
        {0, 7, "Mic", 50, "話術", "+7", up},
        {1, 1, "Dumbbell", 51, "反射神経", "+1", up},
        {2, 3, "Loope", 52, "観察力", "+3", up},
        {5, -2, "Book", 49, "知識", "-2", loss},
        {3, 4, "Lamp", 53, "技術", "+4", up},
        {4, 12, "Helix", 54, "根性", "+12", up},
        {9, -2, "Helix", 54, "根性", "-2", loss},  // an unknown type keeps icon and name
        {2, 0, "Loope", 52, "観察力", "0", loss},   // no change keeps the colour
    };
    for (const Case& c : cases) {
        row->SetVar(c.type, c.value);
        EXPECT_EQ(icon->stateName(), c.state) << c.type;
        EXPECT_EQ(row->text->textID, c.message) << c.type;
        EXPECT_EQ(name->text(), c.name) << c.type;
        EXPECT_EQ(var->text(), c.text) << c.type;
        EXPECT_EQ(var->color, c.color) << c.type;
    }
    EXPECT_EQ(up, (Color{0.42352942f, 0.41960785f, 0.8156863f, 1}));
    EXPECT_EQ(loss, (Color{1, 0.21960784f, 0.21960784f, 1}));
}

TEST_F(DataViews, StarRowAlwaysHoldsFiveStars) {
    HoshiManager* stars = nullptr;
    SceneObject* parent = nullptr;
    World::main().RegisterScene("T", [&](World& w) {
        SceneObject* r = w.CreateRoot("Stars");
        stars = r->Add<HoshiManager>();
        parent = r->AddChild("Row");
        SceneObject* templates = r->AddChild("Templates");
        SceneObject* in = templates->AddChild("In");
        SceneObject* out = templates->AddChild("Out");
        in->SetActive(false);
        out->SetActive(false);
        stars->parent = parent;
        stars->hoshiIN = in;
        stars->hoshiOUT = out;
    });
    World::main().LoadSceneNow("T");
    // Draws the row as text: a star for a copy of In, a dot for a copy of Out. Both templates are
    // inactive, so a copy that was not switched on would show as a question mark.
    auto row = [&] {
        std::string s;
        for (auto& c : parent->children()) s += c->activeInHierarchy() ? (c->name == "In" ? '*' : '.') : '?';
        return s;
    };
    struct Case {
        int num;
        const char* row;
    };
    // Calling with 3 twice shows that the row is replaced and not extended. Values outside 0 to 5
    // are held at the nearest end, so -2 gives no star and 9 gives five.
    for (const Case& c : {Case{3, "***.."}, Case{3, "***.."}, Case{0, "....."}, Case{-2, "....."}, Case{5, "*****"},
                          Case{9, "*****"}, Case{1, "*...."}}) {
        stars->Hoshi(c.num);
        EXPECT_EQ(row(), c.row) << c.num;
    }
}

}  // namespace
