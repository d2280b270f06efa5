/*
 * Asks the player to confirm the chosen action and then carries it out. OnOpen fills the panel
 * from the action type and option and compares the power left with the cost. ActStart checks
 * again, has the outcome computed, and starts a sequence: a stream goes through the TV dialogue
 * first, the other actions go straight to the mini presentation. Both paths meet in Perform, which
 * opens the result panel. `running_` holds off a second start in between.
 */
#include "rules/ActConfirmationManager.h"

#include "data/DataGames.h"
#include "data/DataMes.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "presentation/ButtonManager.h"
#include "presentation/SoundManager.h"
#include "platform/Ui.h"
#include "presentation/TVManager.h"
#include "rules/ActResultManager.h"
#include "rules/ActStreamManager.h"
#include "rules/MainManager.h"
#include "rules/MiniManager.h"
#include "rules/SaveData.h"

namespace {
void SetMessage(const Ref<DataMes>& m, int id) {
    m->textID = id;
    m->SetText();
}
}  // namespace

void ActConfirmationManager::OnEnable() {
    // A presentation that was cut short by the panel closing is over.
    running_ = false;
    Show(buttons, true);
}

// `p1` is the option's index within the action. Streaming ignores it and takes its game from
// `selectGameID`.
void ActConfirmationManager::OnOpen(int p1) {
    Show(need, false);
    // Per action: its name, the first message of its options' names and
    // second lines (-1 for none), and whether the shop's note shows.
    struct Lines {
        int act, normal, actact;
        bool need;
    };
    static const Lines kLines[4] = {{18, -1, -1, false}, {19, 22, 66, false}, {20, 32, -1, false}, {21, 28, 86, true}};
    int type = MainManager::actType;
    // An unknown type leaves before the panel is activated, and keeps the table lookup in range.
    if (type < 0 || type > 3) return;
    const Lines& l = kLines[type];
    Show(need, l.need);
    if (type != 0) MainManager::actactIndex = p1;
    actName->textID = l.act;
    normalName->object()->SetActive(l.normal >= 0);
    // The parent is switched, so whatever else it holds disappears together with the text.
    actactName->object()->parent()->SetActive(l.actact >= 0);
    gameName->object()->parent()->SetActive(type == 0);
    if (type == 0) {
        gameName->gameID = ActStreamManager::selectGameID;
        gameName->SetText();
    } else {
        SetMessage(normalName, l.normal + p1);
        if (l.actact >= 0) SetMessage(actactName, l.actact + p1);
    }
    object()->SetActive(true);
    actName->SetText();
    // Spending the last of the power is allowed: 30 left at a cost of 30 gives 0 and passes, 29
    // gives -1 and is short.
    bool shortOfPower = SaveData::power - MainManager::powerVar() < 0;
    powerText->color = shortOfPower ? Color{1, 0.21960784f, 0.21960784f, 1} : Color{0, 0, 0, 1};
    confirm->SetInteractable(!shortOfPower);
}

void ActConfirmationManager::Refuse() {
    SoundManager::PlaySE(SoundManager::ID::fault);
    SceneObject* line = powerText->object();
    // A pulse still running is stopped and the scale reset, or a quick second refusal would start
    // from a half-grown line.
    Tweens::Kill(line);
    line->rect.localScale = {1, 1, 1};
    // Four yoyo loops are out, back, out, back, so the line ends at its normal size after 0.48 s.
    Tweens::Scale(line, {1.18f, 1.18f, 1}, 0.12f).SetEase(Ease::OutQuad).SetLoops(4, LoopType::Yoyo);
}

void ActConfirmationManager::ActStart() {
    Log::Write("MainManager.powerVar " + std::to_string(MainManager::powerVar()));
    if (SaveData::power - MainManager::powerVar() < 0) {
        Refuse();
        return;
    }
    int type = MainManager::actType;
    // Needed before the outcome is drawn: a second press during the presentation would otherwise
    // draw and apply another one.
    if (running_ || type < 0 || type > 3) return;
    // The whole outcome is drawn now; the presentation only reveals it.
    static void (*const kOutcome[4])() = {&ActResultManager::ActStreamResult, &ActResultManager::ActInfoResult,
                                          &ActResultManager::ActHolidayResult, &ActResultManager::ActShopResult};
    // The table follows the same type order as `kLines`, so a new action needs an entry in both
    // and a wider range check.
    kOutcome[type]();
    running_ = true;
    Show(buttons, false);
    Show(back, false);
    StartSequence(type == 0 ? StreamStart() : MiniStart());
}

Seq ActConfirmationManager::StreamStart() {
    co_await tv->StartTV(false);
    std::vector<int> pages{93, 96};
    // One figure state for each of the two pages.
    std::vector<std::string> faces{"talk", "talk"};
    co_await tv->StartDialog(pages, faces);
    tv->object()->SetActive(false);
    co_await Perform(true);
}

Seq ActConfirmationManager::MiniStart() { co_await Perform(false); }

Seq ActConfirmationManager::Perform(bool isStream) {
    mini->object()->SetActive(true);
    co_await mini->SetPlay();
    mini->object()->SetActive(false);
    // Cleared only when the presentation has finished; if the panel closes earlier, OnEnable
    // clears it at the next opening.
    running_ = false;
    result->object()->SetActive(true);
    result->SetStatus(isStream);
}
