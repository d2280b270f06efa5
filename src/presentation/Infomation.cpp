#include "presentation/Infomation.h"

#include <string>

#include "presentation/StoreLinks.h"  // first: it orders the message-table headers
#include "data/DataMes.h"
#include "data/LocalizeManager.h"
#include "platform/Platform.h"

void Infomation::ButtonStore() { GoStore(); }

void Infomation::GoStore() { Platform::OpenURL(StoreLinks::DeveloperPage()); }

void Infomation::ButtonPrivacyPolicy() {
    // The address per language; a message that is not there opens an empty
    // address, which the platform refuses and logs.
    std::string url;
    const auto& table = DataMes::data();
    if (auto it = table.find(136); it != table.end())
        url = LocalizeManager::IsEnglish() ? it->second.textEng : it->second.text;
    Platform::OpenURL(url);
}
