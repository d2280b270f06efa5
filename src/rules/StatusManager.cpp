/*
 * Redraws the status screen from the saved state each time it is enabled, and can turn it into the
 * result view with other texts and without its two buttons.
 */
#include "rules/StatusManager.h"

#include "data/DataGames.h"
#include "data/DataMes.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "rules/CareerChart.h"
#include "rules/MainManager.h"
#include "rules/SaveData.h"

void StatusManager::Refresh() {
    const Ref<Label>* labels[6] = {&param_CHA, &param_ACT, &param_OBS, &param_TEC, &param_RES, &param_INT};
    for (int i = 0; i < 6; ++i) (*labels[i])->SetText(std::to_string(SaveData::Ability(i)));
    MainManager::DayUpdate(&*leftText, &*leftUnit);
    chart->Draw();
    SceneObject* list = &*historyTransform;
    // Refresh runs again at each enabling, so the old rows must go or the list would grow.
    World::main().DestroyChildren(list);
    // Walks from the last entry to the first; the decrement inside the test lets the unsigned
    // index stop after 0.
    for (size_t n = SaveData::dayHistory.size(); n-- > 0;) {
        SceneObject* row = World::main().Instantiate(historyModel->object(), list);
        row->SetActive(true);
        auto* h = row->Get<HistoryStream>();
        // dayHistory sets the number of rows, and a shorter list beside it gives 0 instead of a
        // read past its end.
        h->var->localNum = n < SaveData::addHistory.size() ? SaveData::addHistory[n] : 0;
        h->var->SetText();
        h->day->localNum = SaveData::dayHistory[n];
        h->day->SetText();
        h->title->gameID = n < SaveData::gameHistory.size() ? SaveData::gameHistory[n] : 0;
        h->title->SetText();
    }
    if (SceneObject* p = list->parent())
        if (auto* scroll = p->Get<ScrollView>()) scroll->ScrollToTop();
}

void StatusManager::SetResult() {
    buttonStatus->SetActive(false);
    buttonConfig->SetActive(false);
    today->textID = 34;
    today->SetText();
    mainText->textID = 85;
    mainText->SetText();
}
