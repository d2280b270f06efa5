#include "data/LocalizeManager.h"

#include "platform/Platform.h"
#include "rules/SaveData.h"

void LocalizeManager::Init() {
    if (isLoad) return;
    isLoad = true;
    if (SaveData::language == -1) {
        // First run: follow the device when it speaks one of the game's two
        // languages; otherwise show Japanese and ask the device again next time.
        int device = Platform::DeviceLanguage();
        if (device == 22) {
            systemLanguage_ = 22;
            SaveData::language = 0;
        } else if (device == 10) {
            systemLanguage_ = 10;
            SaveData::language = 1;
        }
        SaveData::SaveOption();
    } else {
        systemLanguage_ = SaveData::language != 0 ? 10 : 22;
    }
}

int LocalizeManager::systemLanguage() {
    if (!isLoad) Init();
    return systemLanguage_;
}

void LocalizeManager::SetSystemLanguage(int code) { systemLanguage_ = code; }

void LocalizeManager::ResetForTests() {
    systemLanguage_ = 22;
    isLoad = false;
}
