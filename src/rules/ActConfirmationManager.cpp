#include "rules/ActConfirmationManager.h"

#include "data/DataGames.h"
#include "data/DataMes.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "presentation/TVManager.h"
#include "rules/ActResultManager.h"
#include "rules/ActStreamManager.h"
#include "rules/MainManager.h"
#include "rules/MiniManager.h"
#include "rules/SaveData.h"

namespace {
void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
SceneObject* ParentOf(const Ref<DataMes>& m) { return m ? m->object()->parent() : nullptr; }
void SetMessage(const Ref<DataMes>& m, int id) {
    if (DataMes* d = m.get()) {
        d->textID = id;
        d->SetText();
    }
}
}  // namespace

void ActConfirmationManager::OnEnable() {
    // A presentation that was cut short by the panel closing is over.
    running_ = false;
    Show(buttons.get(), true);
}

void ActConfirmationManager::OnOpen(int p1) {
    Show(need.get(), false);
    SceneObject* gameParent = gameName ? gameName->object()->parent() : nullptr;
    // Per action: its name, the first message of its options' names and
    // second lines (-1 for none), and whether the shop's note shows.
    struct Lines {
        int act, normal, actact;
        bool need;
    };
    static const Lines kLines[4] = {{18, -1, -1, false}, {19, 22, 66, false}, {20, 32, -1, false}, {21, 28, 86, true}};
    int type = MainManager::actType;
    if (type < 0 || type > 3) return;
    const Lines& l = kLines[type];
    Show(need.get(), l.need);
    if (type != 0) MainManager::actactIndex = p1;
    if (actName) actName->textID = l.act;
    if (normalName) Show(normalName->object(), l.normal >= 0);
    Show(ParentOf(actactName), l.actact >= 0);
    Show(gameParent, type == 0);
    if (type == 0) {
        if (DataGames* g = gameName.get()) {
            g->gameID = ActStreamManager::selectGameID;
            g->SetText();
        }
    } else {
        SetMessage(normalName, l.normal + p1);
        if (l.actact >= 0) SetMessage(actactName, l.actact + p1);
    }
    object()->SetActive(true);
    if (DataMes* a = actName.get()) a->SetText();
    if (Label* label = powerText.get())
        label->color = SaveData::power - MainManager::powerVar() < 0 ? Color{1, 0.21960784f, 0.21960784f, 1}
                                                                     : Color{0, 0, 0, 1};
}

void ActConfirmationManager::ActStart() {
    Log::Write("MainManager.powerVar " + std::to_string(MainManager::powerVar()));
    if (SaveData::power - MainManager::powerVar() < 0) return;
    int type = MainManager::actType;
    if (running_ || type < 0 || type > 3) return;
    // The whole outcome is drawn now; the presentation only reveals it.
    static void (*const kOutcome[4])() = {&ActResultManager::ActStreamResult, &ActResultManager::ActInfoResult,
                                          &ActResultManager::ActHolidayResult, &ActResultManager::ActShopResult};
    kOutcome[type]();
    running_ = true;
    Show(buttons.get(), false);
    Show(back.get(), false);
    StartSequence(type == 0 ? StreamStart() : MiniStart());
}

Seq ActConfirmationManager::StreamStart() {
    if (TVManager* t = tv.get()) {
        co_await t->StartTV(false);
        std::vector<int> pages{93, 96};
        std::vector<std::string> faces{"talk", "talk"};
        co_await t->StartDialog(pages, faces);
        t->object()->SetActive(false);
    }
    co_await Perform(true);
}

Seq ActConfirmationManager::MiniStart() { co_await Perform(false); }

Seq ActConfirmationManager::Perform(bool isStream) {
    if (MiniManager* m = mini.get()) {
        m->object()->SetActive(true);
        co_await m->SetPlay();
        m->object()->SetActive(false);
    }
    running_ = false;
    if (ActResultManager* r = result.get()) {
        r->object()->SetActive(true);
        r->SetStatus(isStream);
    }
}
