#include "presentation/ConfigManager.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Ui.h"  // before DataMes.h, whose view needs Label complete
#include "data/DataMes.h"
#include "data/LocalizeManager.h"
#include "presentation/SoundManager.h"
#include "rules/SaveData.h"

namespace {
constexpr int kJapaneseName = 105;
constexpr int kEnglishName = 106;

// A level moved by a button step, kept within 0..6.
int32_t Step(int32_t level, int add) { return static_cast<int32_t>(std::clamp<int64_t>(int64_t{level} + add, 0, 6)); }

std::string Localized(int id) {
    const DataMes::Data& d = DataMes::data().at(id);
    return LocalizeManager::IsEnglish() ? d.textEng : d.text;
}
}  // namespace

void ConfigManager::RemapRefs(const RefMap& m) {
    m(bgm);
    m(drop);
    m(se);
    m(quick);
    m(canvas);
}

void ConfigManager::OnCreate() {
    Ref<ConfigManager> self(this);
    drop->onValueChanged = [self] {
        if (ConfigManager* c = self.get()) c->OnDrop();
    };
}

void ConfigManager::SetUpdate() {
    bgm->SetText(std::to_string(SaveData::bgm));
    se->SetText(std::to_string(SaveData::se));
    quick->textID = SaveData::quick ? kQuickOn : kQuickOff;
    quick->SetText();
    drop->SetOptions({Localized(kJapaneseName), Localized(kEnglishName)});
    drop->SetValueWithoutNotify(SaveData::language);  // -1 (never chosen) shows no entry
}

void ConfigManager::OnBGM(int add) {
    SaveData::bgm = Step(SaveData::bgm, add);
    bgm->SetText(std::to_string(SaveData::bgm));
    if (SoundManager::main) SoundManager::main->SetVolumeBGM(SaveData::bgm);
    SaveData::SaveOption();
}

void ConfigManager::OnSE(int add) {
    SaveData::se = Step(SaveData::se, add);
    if (SoundManager::main) SoundManager::main->SetVolumeSE(SaveData::se);
    se->SetText(std::to_string(SaveData::se));
    SaveData::SaveOption();
}

void ConfigManager::OnQuick() {
    SaveData::quick = SaveData::quick ? 0 : 1;
    SetUpdate();
    SaveData::SaveOption();
}

void ConfigManager::OnDrop() {
    int v = drop->value;
    LocalizeManager::SetSystemLanguage(v != 0 ? 10 : 22);
    SaveData::language = v != 0 ? 1 : 0;
    SetUpdate();
    // Message views set their text when they become active: off and on again
    // re-renders every text on the canvas in the new language.
    canvas->SetActive(false);
    canvas->SetActive(true);
    SaveData::SaveOption();
}
