/*
 * Fills a details view with one game's texts, two star rows and requirement icons; a repeat call
 * with another id first clears the icons made before.
 */
#include "rules/GameInfoManager.h"

#include "data/DataGames.h"
#include "data/HoshiManager.h"
#include "platform/Animator.h"
#include "platform/Ui.h"
#include "platform/World.h"

void GameInfoManager::GameInfoUpdate(int p1) {
    object()->SetActive(true);
    for (auto* v : {&title, &sub, &genre}) {
        (*v)->gameID = p1;
        (*v)->SetText();
    }
    demand->Hoshi(DataGames::GetDemand(p1));
    const DataGames::Data& g = DataGames::Get(p1);
    difficulty->Hoshi(g.difficulty);
    // Only the stream panel's view lists the requirements.
    SceneObject* icons = iconTransform.get();
    SceneObject* tmpl = icon.get();
    // A view built without icons leaves both references unset and stops here, with its texts and
    // stars already updated.
    if (!icons || !tmpl) return;
    World::main().DestroyChildren(icons);
    const std::pair<int, const char*> needs[] = {
        {g.param_ACT, "Dumbbell"}, {g.param_CHA, "Mic"}, {g.param_OBS, "Loope"},
        {g.param_RES, "Helix"},    {g.param_TEC, "Lamp"},
    };
    for (auto& [need, state] : needs) {
        // Needs of {0, 2, 0, 1, 0} in the order above give two icons: Mic with 2 and Helix with 1.
        if (need <= 0) continue;
        SceneObject* c = World::main().Instantiate(tmpl, icons);
        c->SetActive(true);
        if (auto* a = c->GetInChildren<Animator>()) a->Play(state);
        // The icon's label, where the template has one, shows how much is needed.
        if (auto* l = c->GetInChildren<Label>()) l->SetText(std::to_string(need));
    }
}
