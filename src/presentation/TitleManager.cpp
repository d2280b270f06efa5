/*
 * Drives the title from the notice picture to the loading of the game scene. TitleStart runs by
 * itself and ends by showing the start button. From there the button handlers take over: with a
 * saved run ButtonStart only opens the question, and either answer leads to BeginGame, as does a
 * start without one. BeginGame then launches GameStart, which plays the opening dialogue and
 * changes the scene.
 */
#include "presentation/TitleManager.h"

#include "data/LocalizeManager.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/BootStrap.h"
#include "presentation/CircleEffect.h"
#include "presentation/SoundManager.h"
#include "presentation/TVManager.h"
#include "rules/RunState.h"
#include "rules/SaveData.h"

void TitleManager::OnCreate() { SaveData::Load(); }

void TitleManager::OnEnable() {
    if (Image* t = title.get()) t->sprite = LocalizeManager::systemLanguage() == 22 ? title_j : title_e;
}

void TitleManager::OnStart() { StartSequence(TitleStart()); }

Seq TitleManager::TitleStart() {
    SaveData::UpdateAll();
    tv->object()->SetActive(false);
    message->object()->SetActive(true);
    black->object()->SetActive(true);
    co_await CircleEffect::WaitCoverMade();
    Tweens::Fade(&*black, 0, 1);
    co_await WaitSeconds{1};
    co_await WaitTouch(4);
    Tweens::Fade(&*black, 1, 1);
    // The wait matches the fade, so the notice is switched off only when the black cover is opaque
    // and the change can't be seen.
    co_await WaitSeconds{1};
    message->object()->SetActive(false);
    Tweens::Fade(&*black, 0, 0.5f);
    co_await tv->StartTV(true);
    if (SoundManager::main) SoundManager::main->PlayBGM(SoundManager::ID::main);
    // Without the `isStarting_` test, a game begun before this point would get back the button
    // that BeginGame has hidden.
    if (SceneObject* s = startObj.get(); s && !isStarting_) s->SetActive(true);
}

Seq TitleManager::WaitTouch(float time) { return BootStrap::WaitTouch(time); }

void TitleManager::ButtonStart() {
    if (isStarting_) return;
    // A day above 0 means there is a run to continue, so nothing starts until ButtonContinue or
    // ButtonFirst is pressed.
    if (SaveData::day > 0) {
        continueObj->SetActive(true);
        return;
    }
    if (SoundManager::main) SoundManager::main->StopBGM();
    BeginGame();
}

void TitleManager::ButtonContinue() {
    if (isStarting_) return;
    continueObj->SetActive(false);
    if (SoundManager::main) SoundManager::main->StopBGM();
    BeginGame();
}

void TitleManager::ButtonFirst() {
    if (isStarting_) return;
    continueObj->SetActive(false);
    if (SoundManager::main) SoundManager::main->StopBGM();
    SaveData::DeleteSave();
    // Deleting and reloading come before BeginGame, so the new game starts from what Load yields
    // without the old save.
    SaveData::Load();
    BeginGame();
}

void TitleManager::BeginGame() {
    // One game start per title: the buttons stay pressable while the dialogue opens.
    isStarting_ = true;
    ResetRunState();
    if (SceneObject* s = startObj.get()) s->SetActive(false);
    StartSequence(GameStart());
}

Seq TitleManager::GameStart() {
    // Named lists: GCC 12 cannot keep a braced list alive across co_await.
    std::vector<int> pages{90};
    // One state for the one page; StartDialog looks the state up by page number.
    std::vector<std::string> states{"talk"};
    co_await tv->StartDialog(std::move(pages), std::move(states));
    ceffect->object()->SetActive(true);
    co_await ceffect->CircleOut();
    World::main().LoadScene("Game");
}
