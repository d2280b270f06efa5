#include "presentation/TVManager.h"

#include <memory>

#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "presentation/SoundManager.h"
#include "presentation/TalkManager.h"
#include "rules/MainManager.h"
#include "rules/QuickDays.h"

void TVManager::OnCreate() {
    body = object();
    Vec2 p = object()->rect.anchoredPosition;
    screenPos = {p.x, p.y, 0};
}

Seq TVManager::StartTV(bool isTitle) {
    object()->SetActive(true);
    SoundManager::PlaySE(SoundManager::ID::monitor);
    man->object()->SetActive(false);
    screen->object()->SetActive(false);
    talk->object()->SetActive(false);

    SceneObject* b = &*body;
    Vec3 from = screenPos + Vec3{0, -200, 0};
    b->rect.anchoredPosition = {from.x, from.y};
    if (isTitle) {
        titles->SetActive(true);
        Tweens::AnchorPos(&*title, {0, -20, 0}, 2)
            .SetRelative()
            .SetSnapping()
            .SetEase(Ease::OutBounce)
            .SetLoops(-1, LoopType::Yoyo);
    }
    Tweens::AnchorPos(b, {0, 15, 0}, 0.5f / quick::Pace()).SetEase(Ease::OutBounce);
    co_await quick::Wait(0.5);
    // A tap may have cut the slide short: the set stands where it would have landed.
    if (quick::On()) Tweens::Kill(b, true);
}

Seq TVManager::StartDialog(std::vector<int> talkID, std::vector<std::string> animeName) {
    // Cleared by the text box once the player has confirmed the last page.
    auto isTalking = std::make_shared<bool>(false);

    titles->SetActive(false);
    screen->object()->SetActive(true);
    // The screen switches on from the first frame, whatever its controller starts with.
    screen->Play("start", 0, 0);
    screen->speed = quick::Pace();
    co_await WaitAnimationEnd("start", screen);
    screen->speed = 1;
    screen->Play("play");

    man->object()->SetActive(true);
    man->speed = 0.6f;
    SoundManager::PlaySE(SoundManager::ID::on);
    co_await quick::Wait(0.8);

    if (SoundManager::main) {
        SoundManager::main->StopBGM();
        SoundManager::main->PlayBGM(MainManager::isEnd ? SoundManager::ID::epilogue : SoundManager::ID::stream);
    }
    man->Play("talk");
    talk->object()->SetActive(true);
    *isTalking = true;
    talk->SetText(std::move(talkID), [isTalking] {
        Log::Write("次シーン");
        *isTalking = false;
    });

    while (true) {
        if (!*isTalking) co_return;
        // A page with the same figure state as the one before keeps it running.
        const std::string& state = animeName.at(static_cast<size_t>(talk->GetPage()));
        if (man->stateName() != state) man->Play(state);
        co_await NextFrame{};
    }
}

Seq TVManager::WaitAnimationEnd(std::string animeName, Ref<Animator> animator) {
    while (true) {
        if (animator->stateName() == animeName && animator->normalizedTime() > 1) co_return;
        co_await NextFrame{};
        if (quick::Tapped()) {
            co_await NextFrame{};
            co_return;
        }
    }
}
