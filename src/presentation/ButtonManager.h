#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/SceneObject.h"

class Animator;
class Image;
class Label;

// The game's pressable button: swaps its look while a pointer is on it, runs
// its click handlers and plays the button sound.
class ButtonManager : public BehaviourOf<ButtonManager> {
public:
    std::string animationA;  // look while a pointer is on the button (animated buttons)
    std::string animationB;  // normal look (animated buttons)
    std::string spriteA;     // look while a pointer is on the button (image buttons)
    std::string spriteB;     // normal look (image buttons)
    OptionalRef<Label> text;
    std::vector<std::function<void()>> onClick;
    OptionalRef<Image> image;
    OptionalRef<Animator> animator;
    int32_t animHash = 0;
    float animTime = 0;
    // Escape (and the back key) presses this button while it is visible.
    bool backKey = false;

    static constexpr Color kNormal = Color::Rgb(108, 107, 208);
    static constexpr Color kPointerOn = Color::Rgb(164, 162, 241);
    static constexpr Color kDisabled = Color::Rgb(168, 166, 180);
    static constexpr Color kDisabledTint = Color::Rgb(205, 204, 212);

    // A button that cannot act looks grey and keeps that look under a pointer. A press
    // still runs its handlers (they say why nothing happens), without the button sound.
    void SetInteractable(bool on);
    bool interactable() const { return interactable_; }

    void GetAnimState();
    void Click();  // as a tap does: the handlers, then the sound

    bool TakesPointer() const override { return true; }
    void OnPointerEnter() override;
    void OnPointerExit() override;
    void OnPointerClick() override { Click(); }
    void RemapRefs(const RefMap& m) override {
        m(text);
        m(image);
        m(animator);
    }

protected:
    void OnEnable() override;

private:
    void ShowLook(const std::string& animation, const std::string& sprite, Color caption);
    bool interactable_ = true;

protected:
    void OnFrame() override;
};
