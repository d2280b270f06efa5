/*
 * Builds the settings panel in a small test scene, works its controls and checks that each change
 * reaches memory, the key-value store, the labels, the sound volumes or the URL opener. The
 * fixture swaps the message table for a tiny one and collects opened addresses and log lines, so
 * tests can compare exact texts. A test that touches the panel calls Build first, because the
 * scene pointers are null until then. Settings, language, log and message table are shared by the
 * whole process, so state is reset around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/GameEntry.h"
#include "platform/Animator.h"
#include "platform/Ui.h"
#include "data/DataMes.h"
#include "data/LocalizeManager.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "presentation/ButtonManager.h"
#include "presentation/ConfigManager.h"
#include "presentation/ConfigPanel.h"
#include "presentation/Infomation.h"
#include "presentation/SceneKit.h"
#include "presentation/SoundManager.h"
#include "presentation/StoreLinks.h"
#include "rules/SaveData.h"

namespace {

// Must match the id of the first row in Messages, whose two texts the language test expects on the
// greeting label.
constexpr int kGreeting = 1;

// A tiny message table: the panel's own texts, a greeting on the canvas, the links.
std::string Messages(const std::string& privacyJa = "https://example.com/ja",
                     const std::string& privacyEn = "https://example.com/en") {
    // Columns are id, Japanese, English and note. Cells are unquoted, so an address passed in must
    // hold no comma or line break. Row 300 holds a space, a plus sign and a non-ASCII letter,
    // which the developer link test expects to see encoded.
    return "; panel fixture\n"
           "1,こんにちは,Hello,greeting on the canvas\n"
           "105,日本語,Japanese,\n"
           "106,英語,English,\n"
           "134,com.example.app,com.example.app,\n"
           "136," + privacyJa + "," + privacyEn + ",\n"
           "239,BGM,Music,\n"
           "240,効果音,Effects,\n"
           "241,言語,Language,\n"
           "242,設定,Settings,\n"
           "243,プライバシー,Privacy,\n"
           "244,ほかのゲーム,More games,\n"
           "253,Ver. 1,Ver. 1,\n"
           "273,クイック,Quick days,\n"
           "274,オン,On,\n"
           "275,オフ,Off,\n"
           "300,Dev Team+ü,Dev Team+ü,\n";
}

// The scene pointers stay null until Build has run, and they only point at objects of the World.
// The two vectors are filled by the lambdas that SetUp installs.
struct ConfigTest : ::testing::Test {
    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
    ConfigManager* config = nullptr;
    Label* greeting = nullptr;
    std::vector<std::string> opened;
    std::vector<std::string> warnings;
    int sink = -1;

    // The table and the Japanese setting (22) must be in place before Build, because the panel's
    // first texts are read from them.
    void SetUp() override {
        InstallEngine();
        ResetProcessState();
        UseMessages(Messages());
        SaveData::language = 0;
        LocalizeManager::SetSystemLanguage(22);
        // Records the address and reports success without opening anything, so opened lists the
        // addresses in the order of the presses.
        Platform::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // Lines of any level but Info are kept, so an empty list means the test ran without a
        // warning.
        sink = Log::AddSink([this](Log::Level level, std::string_view line) {
            if (level != Log::Level::Info) warnings.emplace_back(line);
        });
    }
    void TearDown() override {
        // The sink and the opener hold lambdas that captured this. Both must go before the fixture
        // does, or a later log line would be written into a destroyed vector.
        Log::RemoveSink(sink);
        Platform::SetUrlOpener(nullptr);
        Resources::ClearOverrides();
        ResetProcessState();
    }

    static void UseMessages(const std::string& csv) {
        // The override comes before the reset, so that the next load of the messages finds the new
        // text.
        Resources::Override("CSV/msg", csv);
        DataMes::ResetForTests();
    }

    // A scene with the sound player, and a canvas holding a greeting and the panel.
    void Build() {
        // This lambda runs when the scene loads below; canvas, greeting and panel are set only
        // then, which is why config is looked up afterwards.
        World::main().RegisterScene("T", [this](World& w) {
            w.CreateRoot("Sound")->Add<SoundManager>();
            canvas = w.CreateRoot("Canvas");
            canvas->Stretch();
            w.CreateRoot("EventSystem")->Add<EventSystem>();
            greeting = kit::Message(canvas, "Greeting", kit::Top(0, -20, 300, 40), kGreeting)->mainText.get();
            panel = BuildConfigPanel(canvas, canvas);
        });
        World::main().LoadSceneNow("T");
        World::main().Frame(1.0f / 60);
        config = panel->Get<ConfigManager>();
        ASSERT_NE(config, nullptr);
        ASSERT_NE(SoundManager::main, nullptr);
    }
    // A failed ASSERT returns from Press only, not from the test that called it, so the button
    // name in the message helps to read the failures that follow.
    void Press(const std::string& button) {
        SceneObject* b = panel->Find(button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_NE(b->Get<ButtonManager>(), nullptr) << button;
        b->Get<ButtonManager>()->Click();
    }
    Dropdown& Drop() { return *config->drop.get(); }
};

}  // namespace

TEST_F(ConfigTest, LevelButtonsStepClampStoreAndSetTheVolumes) {
    Build();
    struct Case {
        const char* row;
        int start;
        const char* button;
        int expected;
    };
    const Case cases[] = {
        {"Music", 0, "MusicDown", 0},   {"Music", 6, "MusicUp", 6},     {"Music", 3, "MusicUp", 4},
        {"Music", 1, "MusicDown", 0},   {"Effects", 0, "EffectsDown", 0}, {"Effects", 6, "EffectsUp", 6},
        {"Effects", 2, "EffectsDown", 1},
    };
    SoundManager& s = *SoundManager::main;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.start));
        bool music = std::string(c.row) == "Music";
        (music ? SaveData::bgm : SaveData::se) = c.start;
        // 99 is no valid result here, so the clamped cases must write too: Music at 0 with
        // MusicDown stays 0, yet the store has to change from 99 to 0.
        KeyValueStore::main().SetInt(music ? "bgm" : "se", 99);
        Press(c.button);
        EXPECT_EQ(music ? SaveData::bgm : SaveData::se, c.expected);
        EXPECT_EQ(KeyValueStore::main().GetInt(music ? "bgm" : "se"), c.expected);
        EXPECT_EQ((music ? config->bgm : config->se)->text(), std::to_string(c.expected));
        // Levels run from 0 to 6 and the volume is their share of 6: Music 3 with MusicUp gives 4,
        // so both music sources play at 4 / 6, about 0.667.
        float volume = c.expected / 6.0f;
        if (music) {
            EXPECT_FLOAT_EQ(s.audioSourceBGM->volume(), volume);
            EXPECT_FLOAT_EQ(s.audioSourceBGMOne->volume(), volume);
        } else {
            for (auto& ch : s.audioSource) EXPECT_FLOAT_EQ(ch->volume(), volume);
        }
    }
}

TEST_F(ConfigTest, QuickDaysStartOffAndTheSwitchTurnsThemOnAndOffAndStoresThem) {
    Build();
    Label* caption = panel->Find("Quick")->GetInChildren<Label>();
    EXPECT_EQ(SaveData::quick, 0);
    EXPECT_EQ(caption->text(), "オフ");
    // Ends on 1, which differs from the starting value 0, so the checks after DeleteSave can tell
    // a kept setting from a default one.
    for (int expected : {1, 0, 1}) {
        Press("Quick");
        EXPECT_EQ(SaveData::quick, expected);
        // The fallback -5 separates a missing key from a stored 0.
        EXPECT_EQ(KeyValueStore::main().GetInt("quick", -5), expected);
        EXPECT_EQ(caption->text(), expected ? "オン" : "オフ");
    }
    // Kept with the sound levels: a new game (the save deleted) leaves it as it is.
    SaveData::DeleteSave();
    EXPECT_EQ(KeyValueStore::main().GetInt("quick", -5), 1);
    // Memory is cleared by hand, so the 1 expected after LoadOption can only come from the store.
    SaveData::quick = 0;
    SaveData::LoadOption();
    EXPECT_EQ(SaveData::quick, 1);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ConfigTest, ChoosingALanguageRelabelsTheCanvasAtOnceAndStoresTheChoice) {
    Build();
    EXPECT_EQ(greeting->text(), "こんにちは");
    EXPECT_EQ(Drop().options, (std::vector<std::string>{"日本語", "英語"}));

    Drop().Select(1);  // as the player picking "English"
    // Dropdown entry 1 stands for system language 10 and entry 0 for 22. The saved value is the
    // entry's index, not the system language number.
    EXPECT_EQ(LocalizeManager::systemLanguage(), 10);
    EXPECT_EQ(SaveData::language, 1);
    EXPECT_EQ(KeyValueStore::main().GetInt("language", -5), 1);
    EXPECT_EQ(greeting->text(), "Hello") << "the canvas's texts change without waiting a frame";
    EXPECT_EQ(panel->Find("Heading")->Get<Label>()->text(), "Settings");
    // The dropdown's own entries come from the message table too, so they and the caption must be
    // rebuilt by the choice.
    EXPECT_EQ(Drop().options, (std::vector<std::string>{"Japanese", "English"}));
    EXPECT_EQ(Drop().caption->text(), "English");

    Drop().Select(0);
    EXPECT_EQ(LocalizeManager::systemLanguage(), 22);
    EXPECT_EQ(SaveData::language, 0);
    EXPECT_EQ(KeyValueStore::main().GetInt("language", -5), 0);
    EXPECT_EQ(greeting->text(), "こんにちは");
    EXPECT_EQ(Drop().caption->text(), "日本語");
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ConfigTest, ThePanelShowsTheSettingsEachTimeItIsShown) {
    Build();
    // The values change while the panel is hidden and no button is pressed, so the new texts below
    // must come from showing it again.
    panel->SetActive(false);
    SaveData::bgm = 5;
    SaveData::se = 1;
    SaveData::language = 1;
    LocalizeManager::SetSystemLanguage(10);
    panel->SetActive(true);
    EXPECT_EQ(config->bgm->text(), "5");
    EXPECT_EQ(config->se->text(), "1");
    EXPECT_EQ(Drop().value, 1);
    EXPECT_EQ(Drop().caption->text(), "English");

    panel->SetActive(false);
    SaveData::language = -1;  // never chosen: no entry is shown
    panel->SetActive(true);
    EXPECT_EQ(Drop().caption->text(), "");
}

TEST_F(ConfigTest, PanelFitsItsBoxWithTouchSizedControls) {
    Build();
    // Layout is run by hand before the rectangles are read, as no further frame is run here.
    World::main().Layout();
    RectF box = panel->WorldRect();
    EXPECT_FLOAT_EQ(box.w, 320);
    EXPECT_FLOAT_EQ(box.h, 480);
    RectF area = canvas->WorldRect();
    EXPECT_NEAR(box.Center().x, area.Center().x, 0.01);
    EXPECT_NEAR(box.Center().y, area.Center().y, 0.01);
    std::vector<SceneObject*> controls;
    for (const char* name : {"MusicDown", "MusicUp", "EffectsDown", "EffectsUp", "Quick", "Privacy", "MoreGames", "Language"})
        controls.push_back(panel->Find(name));
    for (SceneObject* c : controls) {
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(c->name);
        RectF r = c->WorldRect();
        EXPECT_GE(r.h, 44);
        // Two opposite corners inside the box mean that the whole rectangle is inside.
        EXPECT_TRUE(box.Contains({r.x, r.y}) && box.Contains({r.x + r.w, r.y + r.h}));
    }
}

TEST_F(ConfigTest, LinkButtonsOpenThePrivacyPageOfTheLanguageAndTheDevelopersStorePage) {
    Build();
    Press("Privacy");
    // The language changes between two presses with no rebuild, so the address has to be chosen at
    // the moment of the press.
    LocalizeManager::SetSystemLanguage(10);
    Press("Privacy");
    Press("MoreGames");
    // In the store link the space becomes %20, the plus sign %2B, and ü its two UTF-8 bytes,
    // %C3%BC.
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://example.com/ja",
                          "https://example.com/en",
                          std::string(StoreLinks::kDeveloperPagePrefix) + "Dev%20Team%2B%C3%BC",
                      }));
    EXPECT_EQ(StoreLinks::AppPage(), std::string(StoreLinks::kAppPagePrefix) + "com.example.app");
}

TEST_F(ConfigTest, StoreIdsAreEncodedBeforeTheyAreAppended) {
    struct Case {
        const char* id;
        const char* encoded;
    };
    // Letters, digits and . _ - ~ pass unchanged, while separators such as & = # / ? are escaped
    // so that an id cannot add parts to the address. 日 is three UTF-8 bytes and gives three
    // escapes.
    for (Case c : {Case{"com.example.app_2-x~", "com.example.app_2-x~"}, Case{"a b", "a%20b"},
                   Case{"x&y=z#top", "x%26y%3Dz%23top"}, Case{"../?id=1", "..%2F%3Fid%3D1"},
                   Case{"日", "%E6%97%A5"}, Case{"", ""}})
        EXPECT_EQ(StoreLinks::Encode(c.id), c.encoded) << c.id;
}

TEST_F(ConfigTest, PrivacyAddressesThatAreNotWebPagesAreRefusedAndLogged) {
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "intent://open", ""}) {
        SCOPED_TRACE(address);
        ResetEngine();
        // The same address fills both language columns, so the outcome does not depend on the
        // current language. An empty address must be refused as well.
        UseMessages(Messages(address, address));
        Build();
        // Whatever was collected while building is dropped, so the single warning counted below
        // belongs to the press.
        opened.clear();
        warnings.clear();
        Press("Privacy");
        EXPECT_TRUE(opened.empty());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("refused"), std::string::npos) << warnings[0];
    }
}
