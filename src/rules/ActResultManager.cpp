/*
 * Rolls the outcome of a day's action, shows it, applies it to the save and closes the day. The
 * static functions draw gains, success and a shop item into static fields, which Init must clear
 * first; UPFix then halves the gains of a failure, so it belongs between the draw and SetStatus.
 * SetStatus shows those fields and adds them to SaveData. On stream days SetStream follows with
 * the subscriber change, which reads the same isSuccess. OnNextDay tests the goal, records history
 * and starts either the next day or the ending in EventTV.
 */
#include "rules/ActResultManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "data/DataGames.h"
#include "data/DataMes.h"
#include "data/DataParam.h"
#include "data/IconManager.h"
#include "data/NumText.h"
#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/SoundManager.h"
#include "presentation/StaffManager.h"
#include "presentation/TVManager.h"
#include "rules/ActStreamManager.h"
#include "rules/Formulas.h"
#include "rules/GameInfoManager.h"
#include "rules/MainManager.h"
#include "rules/SaveData.h"
#include "rules/StatusManager.h"

namespace {
const char* const kGainNames[6] = {"up_param_CHA", "up_param_ACT", "up_param_OBS",
                                   "up_param_TEC", "up_param_RES", "up_param_INT"};

}  // namespace

// Lets the rules loop over the separate static fields by index. An index outside 0..6 yields a
// scratch variable that is zeroed at each such call, so a stray write is never read back as a
// gain.
int32_t& ActResultManager::Gain(int index) {
    static int32_t none = 0;
    switch (index) {
        case 0: return up_param_CHA;
        case 1: return up_param_ACT;
        case 2: return up_param_OBS;
        case 3: return up_param_TEC;
        case 4: return up_param_RES;
        case 5: return up_param_INT;
        case 6: return up_param_POW;
    }
    return none = 0;
}

// Range leaves out its upper bound, hence b + 1: Draw(0, 99) can give 100 different values.
int ActResultManager::Draw(int a, int b) { return Random::Range(a, b + 1); }

// The outcome functions set only the fields their action touches, so the rest must start at zero.
// The -1 matters most: OnNextDay adds a game to the save whenever getGameID is 0 or more, so a
// leftover id would be added again.
void ActResultManager::Init() {
    for (int i = 0; i <= 6; ++i) Gain(i) = 0;
    getGameID = -1;
    up_unit = 0;
    reasons = {};
}

// ---- Outcomes

void ActResultManager::StatusRandamUP(int repeatCnt, int min, int max) {
    std::vector<int> candidates{0, 1, 2, 3, 4, 5};
    for (int n = 0; n < repeatCnt && !candidates.empty(); ++n) {
        int k = Draw(0, static_cast<int>(candidates.size()) - 1);
        int ability = candidates[k];
        Gain(ability) = Draw(min, max);
        Log::Write(std::string(kGainNames[ability]) + std::to_string(Gain(ability)));
        candidates.erase(candidates.begin() + k);
    }
}

void ActResultManager::ActStreamResult() {
    StatusRandamUP(3, DataParam::Int(90), DataParam::Int(91));
    int r = Draw(0, 99);
    int32_t g = ActStreamManager::selectGameID;
    // Starts a fresh record with changeDrawn false; GetAddUnit fills in the second half later. The
    // abilities are copied here because UpdateStatus raises the saved ones afterwards.
    reasons = {};
    reasons.drawn = true;
    reasons.gameID = g;
    reasons.needs = DataGames::Needs(DataGames::Get(g));
    reasons.abilities = {SaveData::param_CHA, SaveData::param_ACT, SaveData::param_OBS, SaveData::param_TEC,
                         SaveData::param_RES};
    reasons.odds = formulas::SuccessOdds(reasons.needs, reasons.abilities);
    reasons.draw = r;
    // The draw runs 0..99, so 65 percent succeeds on 0..64, 0 percent never succeeds and 100
    // always does.
    isSuccess = r < reasons.odds.percent;
}

void ActResultManager::ActInfoResult() {
    int option = MainManager::actactIndex;
    // Column k of the option's row takes the parameter pair 120 + 2k and 121 + 2k as its range.
    // Option 0 has the row {5, 2, 0, 4}: INT draws from 120/121, OBS from 122/123, CHA from
    // 124/125 and RES from 126/127. Another option gains nothing, but success is still drawn.
    if (option >= 0 && option < 6)
        for (int k = 0; k < 4; ++k) Gain(formulas::kStudy[option][k]) = Draw(DataParam::Int(120 + 2 * k), DataParam::Int(121 + 2 * k));
    int r = Draw(0, 99);
    isSuccess = r < DataParam::Int(80);
}

// Option 0 restores power and raises one random ability, option 1 only restores power. The power
// counts as gain 6, so UPFix halves it too when the success draw fails.
void ActResultManager::ActHolidayResult() {
    if (MainManager::actactIndex == 0) {
        StatusRandamUP(1, DataParam::Int(92), DataParam::Int(93));
        up_param_POW = DataParam::Int(145);
    } else if (MainManager::actactIndex == 1) {
        up_param_POW = DataParam::Int(146);
    }
    int r = Draw(0, 99);
    isSuccess = r < DataParam::Int(81);
}

void ActResultManager::ActShopResult() {
    int rate = DataGames::GetSuccessRateShop();
    int r = Draw(0, 99);
    isSuccess = r < rate;
    Log::Write(std::to_string(rate) + " > " + std::to_string(r));
    // On a failed draw getGameID keeps the -1 from Init, and that is what SetStatus goes by when
    // it picks the shop panel.
    if (isSuccess) getGameID = DataGames::GetShopItemList();
}

// Integer halving drops the remainder: 5 becomes 2 and 1 becomes 0, which also removes that
// ability's row from the panel. Each further call on a failed day would halve again.
void ActResultManager::UPFix() {
    if (isSuccess) return;
    for (int i = 0; i <= 6; ++i) Gain(i) /= 2;
}

int64_t ActResultManager::LongRandom(int64_t min, int64_t max) {
    // Drawn from the game's one seeded source, uniform in [min, max).
    if (max <= min) return min;
    // Between includes its upper end, so max - 1 keeps max itself out.
    return Random::Between(Random::engine(), min, max - 1);
}

// Draws random numbers, so every call gives a new change; SetStream calls it once and keeps the
// result in up_unit. It must run before the new total is saved and before OnNextDay adds today's
// stream to the history.
int64_t ActResultManager::GetAddUnit() {
    int32_t g = ActStreamManager::selectGameID;
    int32_t D = DataGames::GetDemand(g);
    std::vector<int32_t> multipliers;
    for (int k = 130; k <= 135; ++k) multipliers.push_back(DataParam::Int(k));
    // Demand is the index: 0 stars use parameter 130, 3 stars use 133. A demand outside 0..5 makes
    // at() throw.
    int32_t m = multipliers.at(static_cast<size_t>(D));
    const DataGames::Data& game = DataGames::Get(g);
    float K = formulas::DifficultyFactor(static_cast<float>(DataParam::Value(89)), game.difficulty);
    formulas::SubscriberRule rule{DataParam::Int(50), DataParam::Int(51), DataParam::Int(52), DataParam::Int(53),
                                  DataParam::Int(54), DataParam::Int(55), DataParam::Long(140)};
    StreamReasons& why = reasons;
    why.changeDrawn = true;
    why.before = SaveData::enrollment;
    why.baseDemand = game.demand;
    why.streamedBefore = static_cast<int32_t>(
        std::count(SaveData::gameHistory.begin(), SaveData::gameHistory.end(), g));
    why.demand = D;
    why.multiplier = m;
    why.difficulty = game.difficulty;
    why.difficultyFactor = K;
    why.change = formulas::ChangeOfSubscribers(SaveData::enrollment, m, K, isSuccess, rule, {Draw, LongRandom});
    return why.change.change;
}

// ---- Result panel

void ActResultManager::SetStatus(bool isStream) {
    for (auto* o : {&back, &stream, &shopFalse, &shopTrue, &status}) Show(*o, false);
    bool shop = MainManager::actType == 3;
    if (shop && getGameID >= 0)
        Show(shopTrue, true);
    else if (shop)
        Show(shopFalse, true);
    else
        Show(status, true);
    // Spends the cost and adds the restored power, held in 0..100. The change shown below is not
    // clamped: power 90, cost 0 and 40 restored saves 100 but shows 40.
    SaveData::power = formulas::PowerAfter(SaveData::power, MainManager::powerVar(), up_param_POW);
    MainManager::PlayPose(&*body);
    powerVar->object()->SetActive(true);
    power->SetText();
    var_power = up_param_POW - MainManager::powerVar();
    NumText::TextColorNum(&*powerVar, var_power);
    if (auto* m = powerVar->object()->Get<DataMes>()) m->SetText();
    // A stream day still has its subscriber page to come, so it offers the next page first;
    // SetStream swaps the buttons back.
    Show(buttonNextDay, !isStream);
    Show(buttonNextPage, isStream);
    topText->textID = isStream ? 97 : MainManager::actType == 1 ? 98 : MainManager::actType == 2 ? 99
                                    : getGameID >= 0                ? 100
                                                                    : 101;
    topText->SetText();
    if (!shop) {
        // Rows from an earlier opening are removed first, or they would pile up under the new
        // ones.
        World::main().DestroyChildren(&*statusTransform);
        for (int i = 0; i < 6; ++i) {
            if (Gain(i) <= 0) continue;
            SceneObject* row = World::main().Instantiate(&*statusModel, &*statusTransform);
            row->SetActive(true);
            if (auto* im = row->Get<IconManager>()) im->SetVar(i, Gain(i));
        }
    } else if (getGameID >= 0) {
        if (auto* info = shopTrue->GetInChildren<GameInfoManager>()) info->GameInfoUpdate(getGameID);
    }
    UpdateStatus();
}

// Adds to the saved abilities, so it must run once per outcome; a second call would count the
// gains twice.
void ActResultManager::UpdateStatus() {
    Log::Write("ステータス反映！");
    for (int i = 0; i < 6; ++i) SaveData::Ability(i) += Gain(i);
}

// ---- Subscriber page

void ActResultManager::SetTotal(int64_t v) {
    total_unit_pre = v;
    if (auto* m = streamTotal->object()->Get<DataMes>()) m->SetText();
}

// Assigns the finished total instead of adding to it, so repeating it changes nothing.
void ActResultManager::UpdateEnrollment() {
    Log::Write("登録者反映！");
    SaveData::enrollment = finalVal;
}

// Saves the new total at once; the counting on screen is only display, and skipping it loses
// nothing. The old total has to go into total_unit_pre before UpdateEnrollment overwrites it, as
// the count starts there.
void ActResultManager::SetStream() {
    for (auto* o : {&back, &shopFalse, &shopTrue, &status}) Show(*o, false);
    Show(stream, true);
    up_unit = GetAddUnit();
    NumText::TextColorNum(&*streamVar, up_unit);
    if (auto* m = streamVar->object()->Get<DataMes>()) m->SetText();
    Show(buttonNextDay, true);
    Show(buttonNextPage, false);
    isWait = true;
    finalVal = SaveData::enrollment + up_unit;
    Log::Write(std::to_string(finalVal));
    Log::Write(std::to_string(SaveData::enrollment));
    total_unit_pre = SaveData::enrollment;
    UpdateEnrollment();
    // The tween holds a Ref instead of this, and both callbacks test it, so that they can cope
    // with the panel being gone.
    Ref<ActResultManager> self(this);
    iconAlpTween = &Tweens::Int64(
        this, [self] { return self ? self->total() : total_unit_pre; },
        [self](int64_t v) {
            if (ActResultManager* s = self.get()) s->SetTotal(v);
        },
        finalVal, 2);
    StartSequence(CheckGoal());
}

// Watches the displayed total each frame, so the goal sound comes when the count passes the goal,
// not when the total is saved. isGoal keeps it to one time. The loop has no end of its own and so
// also sees a total that OnNextDay jumped to.
Seq ActResultManager::CheckGoal() {
    while (true) {
        if (!MainManager::isGoal && total_unit_pre >= SaveData::goalVal()) {
            MainManager::isGoal = true;
            SoundManager::PlaySE(SoundManager::ID::success);
            Log::Write("達成音再生");
        }
        if (total_unit_pre > finalVal) SetTotal(finalVal);
        co_await NextFrame{};
    }
}

// ---- End of the day

void ActResultManager::OnNextDay() {
    // A press during the count only finishes the count; the button stays, and the next press ends
    // the day.
    if (isWait && total_unit_pre != finalVal) {
        isWait = false;
        if (Tween* t = iconAlpTween.get()) t->Kill(false);
        SetTotal(finalVal);
        return;
    }
    // The day ends once: a second press while the next day is set up (the
    // transition waits for an advert first) would end that day too.
    Show(buttonNextDay, false);
    // Runs before the day is raised, hence day + 1: with a goal day of 30 the test falls at the
    // end of day 29. Missing the goal ends the run, reaching it ends the run only on the last day.
    if (SaveData::day + 1 >= SaveData::goalDay()) {
        Log::Write("目標達成確認");
        if (SaveData::enrollment < SaveData::goalVal()) {
            MainManager::isGameover = true;
            MainManager::isEnd = true;
        } else {
            MainManager::isClear = true;
            if (SaveData::lastDay() == SaveData::day + 1) MainManager::isEnd = true;
        }
    }
    SaveData::day += 1;
    // New games go to the front, so the stream list shows the latest first.
    if (getGameID >= 0) SaveData::games.insert(SaveData::games.begin(), getGameID);
    // The three histories are parallel: CareerChart matches days and changes by index, so they
    // must grow together. The day stored is the already raised one.
    if (MainManager::actType == 0) {
        SaveData::gameHistory.push_back(ActStreamManager::selectGameID);
        SaveData::dayHistory.push_back(SaveData::day);
        SaveData::addHistory.push_back(up_unit);
    }
    if (MainManager::isEnd) {
        // The run stops here, so the counter goes back to the day just played before the closing
        // screens.
        SaveData::day -= 1;
        StartSequence(EventTV());
        return;
    }
    Log::Write("次の日");
    StartSequence(mainManager->ToDay());
}

Seq ActResultManager::EventTV() {
    if (SoundManager::main) SoundManager::main->StopAll();
    // The status screen that closes the career is filled while the TV plays
    // and it is still hidden, so that its texts are made ahead (when it opens
    // it is filled again with the same ones).
    statusManager->Refresh();
    co_await tv->StartTV(false);
    Log::Write("wait");
    body->Play("wait");
    // Shared by both endings. No wait stands between this call and hiding the overlays, so the
    // result view takes their place within one frame.
    auto finish = [this] {
        statusManager->SetResult();
        mainManager->ResultView();
    };
    if (MainManager::isGameover) {
        Log::Write("ゲームオーバー");
        std::vector<int> pages{92};
        std::vector<std::string> faces{"type2"};
        co_await tv->StartDialog(pages, faces);
        // The ghost hovers by the title, clear of the prompt below it.
        Tweens::AnchorPos(&*mainManager->ufo2, {0, -24, 0}, 1.2f)
            .SetRelative()
            .SetEase(Ease::InOutQuad)
            .SetLoops(-1, LoopType::Yoyo);
        // Made transparent before it is activated, so that it does not flash up at full strength
        // before the fade.
        gameover->alpha = 0;
        gameover->object()->SetActive(true);
        Tweens::Fade(&*gameover, 1, 2);
        co_await WaitSeconds{0.5};
        if (SoundManager::main) {
            SoundManager::main->StopAll();
            SoundManager::main->PlayBGMOne(SoundManager::ID::gameover);
        }
        float counter = 0;
        while (true) {
            counter += Time::deltaTime;
            // Presses in the first two seconds are ignored, so one left over from the dialog
            // cannot skip the screen.
            if (counter > 2 && Input::AnyPressBegan()) break;
            co_await NextFrame{};
        }
        finish();
        gameover->object()->SetActive(false);
        tv->object()->SetActive(false);
        co_return;
    }
    Log::Write("最終クリア");
    std::vector<int> pages{94, 109, 110, 111, 112, 95};
    std::vector<std::string> faces{"talk", "type2", "type2", "type2", "type3", "type3"};
    co_await tv->StartDialog(pages, faces);
    staff->object()->SetActive(true);
    co_await staff->Play();
    // The ending song is longer than the roll: it fades out as the final status screen comes.
    if (SoundManager::main) SoundManager::main->FadeOutBGM(1.5f);
    finish();
    staff->object()->SetActive(false);
    tv->object()->SetActive(false);
}

// With isEnd already set, the next OnNextDay goes to the ending whatever the day is, and the total
// raised to the goal passes the goal test.
void ActResultManager::CheetSet() {
    MainManager::isEnd = true;
    CheetSet2();
}

void ActResultManager::CheetSet2() {
    finalVal = SaveData::goalVal();
    // Otherwise the next press could be spent on finishing a running count.
    isWait = false;
    UpdateEnrollment();
}
