#include "presentation/ConfigPanel.h"

#include <string>

// Ui.h and Animator.h first: the view and button headers need Label and Animator complete.
#include "platform/Animator.h"
#include "platform/Ui.h"
#include "data/DataMes.h"
#include "presentation/ButtonManager.h"
#include "presentation/ConfigManager.h"
#include "presentation/Infomation.h"
#include "presentation/SceneKit.h"

namespace {
constexpr float kWidth = 320, kHeight = 480;
constexpr float kRowH = 48;      // buttons and the list stay above the 44-unit touch size
constexpr float kLabelX = -92;   // left column: the row names
constexpr float kNameW = 116;

constexpr int kHeading = 242, kMusic = 239, kEffects = 240, kLanguage = 241, kQuick = 273;
constexpr int kPrivacy = 243, kMoreGames = 244, kVersion = 253;

kit::TextStyle Style(float size, bool bold = false) {
    kit::TextStyle st;
    st.size = size;
    st.bold = bold;
    return st;
}

// A level row: its name, then down, the level and up.
Label* LevelRow(SceneObject* panel, const std::string& name, float y, int nameId, std::function<void(int)> step) {
    kit::Message(panel, name + "Name", kit::At(kLabelX, y, kNameW, kRowH), nameId, Style(18, true));
    kit::IconButton(panel, name + "Down", kit::At(-2, y, kRowH, kRowH), "ui/icon_minus", [step] { step(-1); });
    Label* level = kit::Text(panel, name + "Level", kit::At(56, y, 48, kRowH), "", Style(22, true));
    kit::IconButton(panel, name + "Up", kit::At(114, y, kRowH, kRowH), "ui/icon_plus", [step] { step(+1); });
    return level;
}

// The drop-down list: the caption shows the chosen language; a click opens
// the option rows below it.
Dropdown* LanguageList(SceneObject* panel, float y) {
    constexpr float w = 160;
    SceneObject* o = kit::Node(panel, "Language", kit::At(56, y, w, kRowH));
    kit::AddImage(o, "ui/button_light");
    auto* d = o->Add<Dropdown>();
    kit::TextStyle cs = Style(18, true);
    cs.color = ButtonManager::kNormal;
    d->caption = kit::Text(o, "Caption", kit::At(0, 0, w - 16, kRowH - 6), "", cs);

    SceneObject* list = kit::Node(o, "List", kit::Box{{0, -2}, {w, kRowH * 2}, {0.5f, 0}, {0.5f, 1}});
    kit::AddRect(list, kit::kCream, 8);
    auto* stack = list->Add<VerticalStack>();
    stack->spacing = 0;
    list->SetActive(false);
    d->list = list;

    SceneObject* item = kit::Node(o, "Item", kit::At(0, 0, w, kRowH));
    kit::AddRect(item, kit::kCream, 8);
    kit::Text(item, "Label", kit::At(0, 0, w - 16, kRowH - 6), "", Style(18));
    item->SetActive(false);
    d->item = item;
    return d;
}
}  // namespace

SceneObject* BuildConfigPanel(SceneObject* parent, SceneObject* canvas) {
    SceneObject* panel = kit::Panel(parent, "ConfigPanel", kit::At(0, 0, kWidth, kHeight));
    // Built inactive, so the settings behaviour sees its references complete when it wakes.
    panel->SetActive(false);
    auto* config = panel->Add<ConfigManager>();
    auto* info = panel->Add<Infomation>();
    Ref<ConfigManager> cfg(config);
    Ref<Infomation> inf(info);
    config->canvas = canvas;

    const float top = kHeight / 2;
    kit::Message(panel, "Heading", kit::At(0, top - 38, kWidth - 40, 44), kHeading, Style(24, true));

    config->bgm = LevelRow(panel, "Music", top - 100, kMusic, [cfg](int add) {
        if (ConfigManager* c = cfg.get()) c->OnBGM(add);
    });
    config->se = LevelRow(panel, "Effects", top - 160, kEffects, [cfg](int add) {
        if (ConfigManager* c = cfg.get()) c->OnSE(add);
    });

    kit::Message(panel, "QuickName", kit::At(kLabelX, top - 220, kNameW, kRowH), kQuick, Style(18, true));
    ButtonManager* quick = kit::Button(panel, "Quick", kit::At(56, top - 220, 160, kRowH), ConfigManager::kQuickOff,
                                       [cfg] {
                                           if (ConfigManager* c = cfg.get()) c->OnQuick();
                                       });
    config->quick = quick->object()->GetInChildren<DataMes>();

    const float languageY = top - 280;
    kit::Message(panel, "LanguageName", kit::At(kLabelX, languageY, kNameW, kRowH), kLanguage, Style(18, true));

    kit::Button(panel, "Privacy", kit::At(0, top - 350, 260, kRowH), kPrivacy, [inf] {
        if (Infomation* i = inf.get()) i->ButtonPrivacyPolicy();
    });
    kit::Button(panel, "MoreGames", kit::At(0, top - 408, 260, kRowH), kMoreGames, [inf] {
        if (Infomation* i = inf.get()) i->ButtonStore();
    });
    kit::Message(panel, "Version", kit::At(0, top - 458, kWidth - 40, 28), kVersion, Style(14));

    // Last among the panel's children, so the open list lies over the buttons below it.
    config->drop = LanguageList(panel, languageY);

    panel->SetActive(true);
    return panel;
}
