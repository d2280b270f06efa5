#include "presentation/TalkManager.h"

#include <string>

#include "data/DataMes.h"
#include "platform/Log.h"

void TalkManager::SetText(std::vector<int32_t> textID, std::function<void()> callback) {
    textIDs = std::move(textID);
    action = std::move(callback);
    page = 0;
    pageMax = static_cast<int32_t>(textIDs.size());
    dataMes->textID = textIDs.at(0);
    dataMes->SetText();
    Log::Write("id " + std::to_string(textIDs[static_cast<size_t>(page)]) + " " + std::to_string(page));
}

void TalkManager::ButtonNext() {
    // A page still typing is shown whole; the press ends there.
    if (!dataMes->NextPage()) return;
    ++page;
    if (page < pageMax) {
        dataMes->textID = textIDs[static_cast<size_t>(page)];
        dataMes->SetText();
    }
    if (page >= pageMax && action) {
        action();
        object()->SetActive(false);
    }
}
