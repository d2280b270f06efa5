/*
 * Runs the wipe as sequences that scale objects from zero up to SCALE. CircleOut grows three discs
 * in turn; CircleIn shuts the cover, waits for what is behind it, then grows the hole. Both share
 * time and skipped_, so only one may run at a time, and isFinish turns true when it ends.
 */
#include "presentation/CircleEffect.h"

#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "rules/QuickDays.h"

void CircleEffect::OnEnable() {
    switch (startMode) {
        case StartMode::Out: StartSequence(CircleOut()); break;
        case StartMode::In: StartSequence(CircleIn()); break;
        case StartMode::None: break;
    }
}

void CircleEffect::HideAllObjects() {
    if (SceneObject* c = circleInObj.get()) c->SetActive(false);
    for (auto& c : circleObjs)
        if (SceneObject* o = c.get()) o->SetActive(false);
}

Seq CircleEffect::CircleOut() {
    isFinish_ = false;
    skipped_ = false;
    HideAllObjects();
    co_await OnCircleEffect(circleObjs[0], true);
    co_await OnCircleEffect(circleObjs[1], true);
    // The last disc keeps its own colour, and the discs stay active after the wipe until
    // HideAllObjects runs.
    co_await OnCircleEffect(circleObjs[2], false);
    if (skipped_) co_await NextFrame{};  // the tap that ended the wipe answers nothing else
    isFinish_ = true;
}

void CircleEffect::Cover() {
    HideAllObjects();
    // The hole is closed before the cover is shown, so the cover has no gap in its first picture.
    circleUnmaskObj->rect.localScale = {0, 0, 0};
    circleInObj->SetActive(true);
}

Seq CircleEffect::CircleIn() {
    isFinish_ = false;
    skipped_ = false;
    Cover();
    // A tap during the wait sets skipped_, and the hole then opens at full size at once.
    co_await WaitCoverMade(&skipped_);
    co_await OnCircleEffect(circleUnmaskObj, false);
    circleInObj->SetActive(false);
    if (skipped_) co_await NextFrame{};
    isFinish_ = true;
}

Seq CircleEffect::WaitCoverMade(bool* tapped) {
    for (int i = 0; i < kMaxCoverFrames && !Platform::CoveredReady(); ++i) {
        co_await NextFrame{};
        if (tapped && quick::Tapped()) {
            *tapped = true;
            co_return;
        }
    }
}

Seq CircleEffect::OnCircleEffect(Ref<SceneObject> target, bool isColorChange) {
    target->SetActive(true);
    if (isColorChange) {
        int r = Random::Effects().Range(0, 200);
        int g = Random::Effects().Range(0, 200);
        int b = Random::Effects().Range(0, 200);
        // Each channel lands between 50 and 250, keeping the random colour off black.
        if (Image* img = target->Get<Image>()) img->color = Color::Rgb(r + 50, g + 50, b + 50);
    }
    time = 0;
    target->rect.localScale = {0, 0, 0};
    // With quick days a tap ends the whole wipe: the discs after it grow at once.
    if (skipped_) {
        target->rect.localScale = {SCALE, SCALE, 1};
        co_return;
    }
    co_await NextFrame{};
    while (true) {
        if (quick::Tapped()) {
            skipped_ = true;
            target->rect.localScale = {SCALE, SCALE, 1};
            co_return;
        }
        if (time > 0) {
            // speed is the seconds to full size: with 0.5, a time of 0.25 gives 0.36, half of
            // SCALE.
            float s = time / (speed / SCALE);
            target->rect.localScale = {s, s, 1};
            if (s >= SCALE) co_return;
        }
        time += (timeMode == DeltaTimeMode::Unscale ? Time::unscaledDeltaTime : Time::deltaTime) * quick::Pace();
        co_await NextFrame{};
    }
}
