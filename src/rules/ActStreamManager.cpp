/*
 * Rebuilds the list of owned games at each opening and remembers the game picked in the static
 * selectGameID, which the stream's outcome rules read later.
 */
#include "rules/ActStreamManager.h"

#include "data/DataGames.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/ButtonManager.h"
#include "rules/GameInfoManager.h"
#include "rules/SaveData.h"

void ActStreamManager::OnEnable() {
    SceneObject* list = &*content;
    World::main().DestroyChildren(list);
    Ref<ActStreamManager> self(this);
    for (int32_t id : SaveData::games) {
        SceneObject* row = World::main().Instantiate(&*titleModel, list);
        row->SetActive(true);
        if (auto* view = row->GetInChildren<DataGames>()) {
            view->gameID = id;
            view->SetText();
        }
        // The handler keeps its own copy of the id and a Ref to the panel, tested at the click in
        // case the panel has gone.
        if (auto* b = row->Get<ButtonManager>())
            b->onClick.push_back([self, id] {
                if (ActStreamManager* s = self.get()) s->OnPage1(id);
            });
        // A game with no demand left is greyed but can still be picked.
        if (DataGames::GetDemand(id) == 0)
            if (auto* label = row->GetInChildren<Label>()) label->color = {0.8f, 0.8f, 0.8f, 1};
    }
    if (SceneObject* p = list->parent())
        if (auto* scroll = p->Get<ScrollView>()) scroll->ScrollToTop();
    page0->SetActive(true);
    page1->SetActive(false);
}

void ActStreamManager::OnDisable() {
    World::main().DestroyChildren(&*content);
}

void ActStreamManager::OnPage1(int p1) {
    selectGameID = p1;
    page0->SetActive(false);
    page1->SetActive(true);
    if (auto* info = page1->Get<GameInfoManager>()) info->GameInfoUpdate(p1);
}

// Leaves selectGameID as it was; only picking another game changes it.
void ActStreamManager::BackPage1() {
    page0->SetActive(true);
    page1->SetActive(false);
}
