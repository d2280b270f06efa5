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
    if (Label* t = text.get()) t->color = caption;
}

void ButtonManager::OnPointerEnter() { ShowLook(animationA, spriteA, kPointerOn); }
void ButtonManager::OnPointerExit() { ShowLook(animationB, spriteB, kNormal); }

void ButtonManager::Click() {
    // Copy: a handler may destroy this button (list rows are rebuilt on click).
    auto handlers = onClick;
    Ref<ButtonManager> self(this);
    for (auto& h : handlers)
        if (h) World::Guard("button " + (self ? object()->Path() : std::string("?")), h);
    SoundManager::PlaySE(SoundManager::ID::button);
}

void ButtonManager::OnFrame() {
    // The first visible back button takes the back key, once per press.
    if (!backKey || !Input::backPressed) return;
    Input::backPressed = false;
    Click();
}
