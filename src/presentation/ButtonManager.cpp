/*
 * Drives a button's look and its clicks. Pointer, enable and interactable changes all end in
 * ShowLook, which works on an Animator if there is one and otherwise on an Image. Taps and the
 * back key both go through Click.
 */
#include "presentation/ButtonManager.h"

#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/SoundManager.h"

void ButtonManager::OnEnable() {
    if (auto* a = object()->Get<Animator>())
        animator = a;
    else
        image = object()->Get<Image>();
    if (Label* t = text.get()) t->color = kNormal;
    // Starts from the normal look, so a button hidden under the pointer does not come back
    // highlighted.
    OnPointerExit();
}

void ButtonManager::GetAnimState() {
    if (Animator* a = animator.get()) {
        animHash = a->stateHash();
        animTime = a->normalizedTime();
    }
}

void ButtonManager::ShowLook(const std::string& animation, const std::string& sprite, Color caption) {
    if (Animator* a = animator.get()) {
        if (!animation.empty()) {
            // Continue the loop where it stands instead of restarting it.
            GetAnimState();
            a->Play(animation, 0, animTime);
        }
    } else if (Image* img = image.get()) {
        if (!sprite.empty()) img->sprite = sprite;
    }
    if (Image* img = image.get()) img->color = interactable_ ? Color{1, 1, 1, 1} : kDisabledTint;
    if (Label* t = text.get()) t->color = interactable_ ? caption : kDisabled;
}

void ButtonManager::OnPointerEnter() {
    if (interactable_)
        ShowLook(animationA, spriteA, kPointerOn);
    else
        OnPointerExit();
}
void ButtonManager::OnPointerExit() { ShowLook(animationB, spriteB, kNormal); }

void ButtonManager::SetInteractable(bool on) {
    interactable_ = on;
    // If neither target is known yet, the image is looked up here so that the tint has something
    // to act on.
    if (!image && !animator) image = object()->Get<Image>();
    OnPointerExit();
}

void ButtonManager::Click() {
    // Copy: a handler may destroy this button (list rows are rebuilt on click).
    auto handlers = onClick;
    // Read before the handlers run: one that disables the button does not silence the click that
    // called it.
    bool sound = interactable_;
    // Tested before each handler, so the path is not asked of a button an earlier handler
    // destroyed.
    Ref<ButtonManager> self(this);
    for (auto& h : handlers)
        if (h) World::Guard("button " + (self ? object()->Path() : std::string("?")), h);
    if (sound) SoundManager::PlaySE(SoundManager::ID::button);
}

void ButtonManager::OnFrame() {
    // The first visible back button takes the back key, once per press.
    if (!backKey || !Input::backPressed) return;
    // Cleared before the handlers run, so buttons updated later in this frame do not see the same
    // press.
    Input::backPressed = false;
    Click();
}
