#include "rules/StatusManager.h"

#include "data/DataGames.h"
#include "data/DataMes.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "rules/MainManager.h"
#include "rules/SaveData.h"

void StatusManager::Refresh() {
    Label* labels[6] = {param_CHA.get(), param_ACT.get(), param_OBS.get(),
                        param_TEC.get(), param_RES.get(), param_INT.get()};
    for (int i = 0; i < 6; ++i)
        if (labels[i]) labels[i]->SetText(std::to_string(SaveData::Ability(i)));
    MainManager::DayUpdate(leftText.get(), leftUnit.get());
    SceneObject* list = historyTransform.get();
    HistoryStream* model = historyModel.get();
    if (!list || !model) return;
    World::main().DestroyChildren(list);
    for (size_t n = SaveData::dayHistory.size(); n-- > 0;) {
        SceneObject* row = World::main().Instantiate(model->object(), list);
        row->SetActive(true);
        auto* h = row->Get<HistoryStream>();
        if (!h) continue;
        if (DataMes* v = h->var.get()) {
            v->localNum = n < SaveData::addHistory.size() ? SaveData::addHistory[n] : 0;
            v->SetText();
        }
        if (DataMes* d = h->day.get()) {
            d->localNum = SaveData::dayHistory[n];
            d->SetText();
        }
        if (DataGames* t = h->title.get()) {
            t->gameID = n < SaveData::gameHistory.size() ? SaveData::gameHistory[n] : 0;
            t->SetText();
        }
    }
    if (SceneObject* p = list->parent())
        if (auto* scroll = p->Get<ScrollView>()) scroll->ScrollToTop();
}

void StatusManager::SetResult() {
    if (SceneObject* b = buttonStatus.get()) b->SetActive(false);
    if (SceneObject* b = buttonConfig.get()) b->SetActive(false);
    if (DataMes* t = today.get()) {
        t->textID = 34;
        t->SetText();
    }
    if (DataMes* m = mainText.get()) {
        m->textID = 85;
        m->SetText();
    }
}
