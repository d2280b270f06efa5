/*
 * Drives the main scene as a cycle of sequences. OnStart starts DayStart, which waits for a tap
 * and unfolds the menu; the SelectAct calls open one action panel; ToDay plays the goal broadcast,
 * saves and shows ads on certain days, closes the wipe and starts DayStart again. The day count
 * and stats live in SaveData, while the static flags isEnd, isGameover, isClear and isGoal steer
 * BackTop and ToDay until GameInit clears them. ActResultManager::Init runs ahead of both starts
 * of DayStart.
 */
#include "rules/MainManager.h"

#include "ads/AdMob.h"
#include "data/DataGames.h"
#include "data/DataMes.h"
#include "data/DataParam.h"
#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/CircleEffect.h"
#include "presentation/Infomation.h"
#include "presentation/SoundManager.h"
#include "presentation/StoreLinks.h"
#include "presentation/TVManager.h"
#include "rules/ActResultManager.h"
#include "rules/QuickDays.h"
#include "rules/SaveData.h"

namespace {
// Null while the banner list is empty, so callers test the result first.
AdMob::AdBanner* Banner() { return AdMob::ad_banner.empty() ? nullptr : AdMob::ad_banner[0].get(); }
AdMob::AdInterstitial* Interstitial(size_t i) {
    return AdMob::ad_interstitial.size() > i ? AdMob::ad_interstitial[i].get() : nullptr;
}
void SetBanner(bool on) {
    if (auto* b = Banner()) b->SetView(on);
}
void Sound(SoundManager::ID id) { SoundManager::PlaySE(id); }
// The two things the save notice can say.
constexpr int32_t kSaveFailedText = 260;
constexpr int32_t kNewerSaveText = 272;
}  // namespace

void MainManager::OnCreate() {
    current = this;
    SaveData::Load();
    cEffect->object()->SetActive(true);
    // The day opens with the wipe: shut from the first picture, which then needs
    // none of the sprites under it while they are made.
    cEffect->Cover();
}

void MainManager::OnStart() {
    ActResultManager::Init();
    StartSequence(DayStart());
}

// The threshold is inclusive: with parameter 147 at 30, a power of 30 plays "tired" and 31 plays
// "wait". A null figure skips only the animation.
void MainManager::PlayPose(Animator* figure) {
    if (DataParam::Value(147) >= SaveData::power) {
        Log::Write("疲れ");
        if (figure) figure->Play("tired");
    } else {
        Log::Write("元気");
        if (figure) figure->Play("wait");
    }
}

Seq MainManager::DayStart() {
    SaveData::UpdateAll();
    Show(stars, true);
    ufo1->SetActive(true);
    // The drift below loops without end, so the one from the day before has to be stopped before
    // the position is reset, or two would move the same object.
    Tweens::Kill(&*ufo1);
    ufo1->rect.anchoredPosition = {150, -25};
    // Relative and incremental: each one-second loop goes on from where the last ended, so x runs
    // 150, 100, 50 and onwards without jumping back.
    Tweens::AnchorPos(&*ufo1, {-50, 0, 0}, 1).SetRelative().SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    DayUpdate(&*leftText, &*leftUnit);
    // Switching it off first makes the activation a real change even when the panel was left
    // active.
    dayPanel->SetActive(false);
    dayPanel->SetActive(true);
    // Width zero is the folded menu; the size tween further down opens it to 232.
    panel->SetSize({0, 156});
    powerText->SetEnabled(false);
    for (const Ref<Animator>* m : {&moya1, &moya2, &moya3})
        if (auto* img = (*m)->object()->Get<Image>()) img->SetEnabled(false);
    powerVarText->object()->SetActive(false);
    // A day can start with panels of the last one still open, so each is closed here.
    for (auto* o : {&back, &status, &config, &actShop, &actMainSelect, &actStream, &actConfirmation, &actInfo,
                    &actHoliday, &actResult})
        Show(*o, false);
    moya3->Update(0);
    Show(mainBox, false);
    tv->object()->SetActive(false);
    co_await cEffect->CircleIn();
    if (SoundManager::main) SoundManager::main->StopAll();
    SetBanner(true);
    co_await quick::Wait(0.1);
    Sound(SoundManager::ID::day);
    while (!Input::AnyPressBegan()) co_await NextFrame{};
    Show(stars, false);
    ufo1->SetActive(false);
    SetBanner(false);
    Show(mainBox, true);
    PlayPose(&*body);
    // The menu unfolds; with quick days one tap unfolds it at once.
    bool cut = false;
    // All the waits of the unfolding share `cut`. Once a tap sets it, the later ones return at
    // once; without quick days it stays false and each wait runs its full time.
    co_await quick::Wait(0.1, &cut);
    const Ref<Animator>* moyas[3] = {&moya1, &moya2, &moya3};
    for (int i = 0; i < 3; ++i) {
        const Ref<Animator>& m = *moyas[i];
        if (auto* img = m->object()->Get<Image>()) img->SetEnabled(true);
        std::string state = "moya" + std::to_string(i + 1);
        // The second and third start at the first one's current phase, so the three loops stay in
        // step although they begin 0.1 seconds apart.
        if (i == 0)
            m->Play(state);
        else
            m->Play(state, 0, moya1->normalizedTime());
        co_await quick::Wait(0.1, &cut);
    }
    // Divided by the pace to match the wait below: 0.5 seconds normally, 0.25 with quick days.
    Tweens::Size(&*panel, {232, 156}, 0.5f / quick::Pace());
    co_await quick::Wait(0.5, &cut);
    // A tap may have cut the wait short; killing with completion puts the panel at its full width
    // before the text appears.
    if (quick::On()) Tweens::Kill(&*panel, true);
    powerText->SetEnabled(true);
    if (auto* m = powerText->object()->Get<DataMes>()) m->SetText();
    Show(actMainSelect, true);
    if (SoundManager::main) SoundManager::main->PlayBGM(SoundManager::ID::main);
    // One waits for a write at a time (the first save, which makes the file, may take several
    // quick days): another is under way while it looked on the last frame.
    if (saveWaitFrame_ + 1 < Time::frameCount) StartSequence(TellSaveFailure());
    Log::Write("MAINコルーチン終わり");
}

// DayStart starts this without awaiting it, so the menu is usable meanwhile.
Seq MainManager::TellSaveFailure() {
    // The day does not wait for the disk: a save still being written (the last day's,
    // when days pass quickly) is told of once its write has ended.
    KeyValueStore& store = KeyValueStore::main();
    while (store.writing()) {
        // The stamp tells DayStart that a waiter is alive. Stamped at frame 500, it blocks a
        // second one at 500 and 501 and allows it from 502. The initial -2 lets even frame 0 pass.
        saveWaitFrame_ = Time::frameCount;
        co_await NextFrame{};
    }
    // A save that could not be written, or one from a newer version that is left
    // alone, is told once, in the game's words.
    if ((store.writeFailed() || store.newerFormat()) && !saveFailShown_) {
        saveFailShown_ = true;
        if (SceneObject* o = saveFailed.get())
            if (auto* text = o->GetInChildren<DataMes>()) {
                // When both conditions hold, the newer-version text wins.
                text->textID = store.newerFormat() ? kNewerSaveText : kSaveFailedText;
                text->SetText();
            }
        Show(saveFailed, true);
    }
}

// With a goal day of 30, day 28 leaves 2 and picks text 12, while day 29 leaves 1 and picks 11.
// Either pointer may be null.
void MainManager::DayUpdate(DataMes* left, DataMes* unit) {
    if (left) {
        left->textID = SaveData::goalDay() - SaveData::day >= 2 ? 12 : 11;
        left->SetText();
    }
    if (unit) {
        unit->textID = SaveData::enrollment >= SaveData::goalVal() ? 15 : 14;
        unit->SetText();
    }
}

// Looks up the parameter for the chosen action, 70 to 73 for types 0 to 3; another type gives 0.
int32_t MainManager::powerVar() {
    switch (actType) {
        case 0: return DataParam::Int(70);
        case 1: return DataParam::Int(71);
        case 2: return DataParam::Int(72);
        case 3: return DataParam::Int(73);
    }
    return 0;
}

// The type is kept in a static because powerVar and MiniManager::SetPlay read it later; the
// numbers passed below must match their cases.
void MainManager::SelectAct(int type, Ref<SceneObject> open) {
    actType = type;
    Show(actMainSelect, false);
    // The panel to open is passed over, so one that is already open is not switched off and on
    // again.
    for (auto* p : {&actStream, &actInfo, &actHoliday, &actShop})
        if (p->get() != open.get()) Show(*p, false);
    Show(open, true);
    Show(back, true);
    Show(actConfirmation, false);
    Show(actResult, false);
}

void MainManager::SelectActStream() { SelectAct(0, actStream); }
void MainManager::SelectActInfo() { SelectAct(1, actInfo); }
void MainManager::SelectActHoliday() { SelectAct(2, actHoliday); }
void MainManager::SelectActShop() { SelectAct(3, actShop); }

void MainManager::OnStatus() {
    Show(config, false);
    Show(status, true);
    Show(back, true);
}

void MainManager::OnConfig() {
    Show(status, false);
    Show(config, true);
    Show(back, true);
}

// Has two roles: after the end of a run it leaves the run, otherwise it returns to the menu.
void MainManager::BackTop() {
    if (isEnd) {
        // Copied first, because GameInit clears the flag before it is tested.
        bool gameover = isGameover;
        if (SoundManager::main) SoundManager::main->StopAll();
        GameInit();
        if (gameover) {
            StartSequence(GameOverAd());
        } else {
            SaveData::DeleteSave();
            Show(review, true);
        }
        return;
    }
    Show(back, false);
    // With the result panel in view, only the status and config panels are closed; the result
    // stays and the menu is not brought back.
    if (actResult && actResult->activeInHierarchy()) {
        Show(config, false);
        Show(status, false);
        return;
    }
    Show(actInfo, false);
    Show(actMainSelect, true);
    for (auto* o : {&actStream, &actConfirmation, &actResult, &actHoliday, &actShop, &status, &config}) Show(*o, false);
}

Seq MainManager::ToDay() {
    Show(saving, false);
    bool extra = false;
    // Decided before the dialogue, which gains page 113 when interstitial 0 is loaded on a tenth
    // day, the same ad that is shown further down.
    if (SaveData::day > 0) {
        auto* ad0 = Interstitial(0);
        extra = ad0 && ad0->GetIsLoaded() && SaveData::day % 10 == 0;
    }
    if (isClear) {
        co_await tv->StartTV(false);
        Log::Write("目標達成" + std::to_string(SaveData::day));
        std::vector<int> pages{90};
        std::vector<std::string> faces{"talk"};
        if (extra) {
            pages.push_back(113);
            faces.push_back("talk");
        }
        co_await tv->StartDialog(pages, faces);
        // Cleared so the next ToDay does not play the broadcast again.
        isClear = false;
        isGoal = false;
    }
    // Tens are tested before fives because they satisfy both: day 20 saves and shows interstitial
    // 0, day 15 shows only interstitial 1, and day 0 does neither.
    if (SaveData::day > 0 && SaveData::day % 10 == 0) {
        // Started, not awaited, so the notice runs alongside the save and the ad.
        StartSequence(Saving());
        SaveData::Save();
        if (auto* ad = Interstitial(0)) co_await ad->Show();
    } else if (SaveData::day > 0 && SaveData::day % 5 == 0) {
        if (auto* ad = Interstitial(1)) co_await ad->Show();
    }
    ActResultManager::Init();
    Show(eventSystem, false);
    co_await cEffect->CircleOut();
    Show(eventSystem, true);
    StartSequence(DayStart());
}

// The notice stays for at least three seconds, even if the write ends sooner.
Seq MainManager::Saving() {
    Show(saving, true);
    co_await WaitSeconds{3};
    // "Saving…" stays until the save is on the disk.
    while (KeyValueStore::main().writing()) co_await NextFrame{};
    Show(saving, false);
}

Seq MainManager::GameOverAd() {
    if (auto* ad = Interstitial(1)) co_await ad->Show();
    World::main().LoadScene("Title");
}

void MainManager::ResultView() {
    Show(back, true);
    Show(status, true);
    Show(actInfo, false);
    Show(actMainSelect, true);
    for (auto* o : {&actStream, &actConfirmation, &actResult, &actHoliday, &actShop, &config}) Show(*o, false);
}

void MainManager::GameInit() { isGameover = isEnd = isGoal = isClear = false; }

void MainManager::OnReview() { Platform::OpenURL(StoreLinks::AppPage()); }
void MainManager::OnStore() { Infomation::GoStore(); }
void MainManager::OnEnd() { World::main().LoadScene("Title"); }

// The flags are static and outlive the scene, so they are reset by hand. The store is emptied
// before loading, since the new scene's OnCreate calls SaveData::Load.
void MainManager::SaveInit() {
    GameInit();
    KeyValueStore::main().DeleteAll();
    KeyValueStore::main().Flush();
    World::main().LoadScene("Game");
}

namespace {
ActResultManager* Result(const Ref<SceneObject>& actResult) { return actResult->Get<ActResultManager>(); }
}  // namespace

void MainManager::OnCheet() {
    Show(actResult, true);
    Log::Write(std::to_string(SaveData::lastDay()));
    SaveData::day = SaveData::lastDay() - 1;
    if (auto* r = Result(actResult)) {
        r->CheetSet();
        r->OnNextDay();
    }
}

void MainManager::OnCheet2() {
    Show(actResult, true);
    SaveData::day = SaveData::goalDay() - 1;
    if (auto* r = Result(actResult)) r->OnNextDay();
}

// Each id goes in at the front, so the list ends up in the reverse of the table's order: 1, 2, 3
// becomes 3, 2, 1.
void MainManager::OnCheet3() {
    std::vector<int32_t> all;
    for (auto& [id, g] : DataGames::data()) all.insert(all.begin(), id);
    SaveData::games = std::move(all);
}

void MainManager::OnCheet4() {
    Show(actResult, true);
    SaveData::day = SaveData::goalDay() - 1;
    if (auto* r = Result(actResult)) {
        r->CheetSet2();
        r->OnNextDay();
    }
}
