/*
 * Steps through a list of message ids, handing each to a DataMes that types it out, and runs a
 * callback after the last. SetText loads the list, ButtonNext moves `page`, and OnAfterFrame
 * compares the label with the full text to decide which mark blinks.
 */
#include "presentation/TalkManager.h"

#include <cmath>
#include <string>

#include "data/DataMes.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Ui.h"

void TalkManager::SetText(std::vector<int32_t> textID, std::function<void()> callback) {
    textIDs = std::move(textID);
    action = std::move(callback);
    page = 0;
    pageMax = static_cast<int32_t>(textIDs.size());
    // An empty list throws here, so a dialogue needs at least one id.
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
    // With two pages, `page` goes 0, 1, 2 and closes the box at 2. It then lies past the last
    // entry, so the callback has to end whatever still indexes by page.
    if (page >= pageMax && action) {
        action();
        object()->SetActive(false);
    }
}

void TalkManager::OnAfterFrame() {
    Label* shown = dataMes ? dataMes->mainText.get() : nullptr;
    bool typed = shown && !dataMes->textAll.empty() && shown->text() == dataMes->textAll;
    bool last = page >= pageMax - 1;
    blink_ = typed ? blink_ + Time::deltaTime : 0;
    // On for 0.5 s, off for 0.25 s, starting on as the page completes.
    bool on = typed && std::fmod(blink_, 0.75f) < 0.5f;
    if (SceneObject* n = nextMark.get()) n->SetActive(on && !last);
    if (SceneObject* l = lastMark.get()) l->SetActive(on && last);
}
