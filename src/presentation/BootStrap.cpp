/*
 * Shows the logo from under a black cover, waits for a press or four seconds, covers it again and
 * loads the title scene.
 */
#include "presentation/BootStrap.h"

#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/SoundManager.h"
#include "rules/SaveData.h"

void BootStrap::OnCreate() {
    // One touch at a time: the platform input reports only the first finger.
}

void BootStrap::OnStart() {
    logo->object()->SetActive(false);
    black->object()->SetActive(true);
    StartSequence(StartLogo());
}

Seq BootStrap::StartLogo() {
    SaveData::UpdateAll();
    logo->object()->SetActive(true);
    Tweens::Fade(&*black, 0, 1);
    co_await WaitSeconds{0.5};
    SoundManager::PlaySE(SoundManager::ID::logo);
    co_await WaitTouch(4);
    Tweens::Fade(&*black, 1, 1);
    // The fade does not hold up the sequence; this second gives it time to run before the scene
    // changes.
    co_await WaitSeconds{1};
    World::main().LoadScene("Title");
}

Seq BootStrap::WaitTouch(float time) {
    float counter = 0;
    while (true) {
        // Tested before the first yield, so a time of 0 ends without waiting a frame.
        if (counter >= time || Input::AnyPressBegan()) co_return;
        counter += Time::deltaTime;
        co_await NextFrame{};
    }
}
