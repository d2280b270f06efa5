#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Ref.h"

class SceneObject;
class Label;
class Image;
class FadeGroup;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBounce, OutCubic, OutBack };
enum class LoopType { Restart, Yoyo, Incremental };

float Evaluate(Ease ease, float t);

// A value animated over game time. Tweens advance in the frame-step phase.
class Tween : public Trackable {
public:
    Tween& SetEase(Ease e) { ease_ = e; return *this; }
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return *this; }
    Tween& SetRelative(bool on = true);
    Tween& SetSnapping(bool on = true) { snapping_ = on; return *this; }
    Tween& OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }

    // Stops the tween; with complete it first jumps to its end and runs the callback.
    void Kill(bool complete = false);
    bool active() const { return !dead_; }
    float elapsed() const { return elapsed_; }
    int completedLoops() const { return completedLoops_; }

    // Internal
    using Getter = std::function<void(long double*)>;
    using Setter = std::function<void(const long double*)>;
    Tween(const void* target, std::weak_ptr<char> targetLife, int dims, Getter get, Setter set, const long double* end,
          float duration);
    void Advance(float dt);
    const void* target() const { return target_; }

private:
    void Apply(float easedT);
    void Finish();

    const void* target_;
    std::weak_ptr<char> targetLife_;
    int dims_;
    Getter get_;
    Setter set_;
    long double start_[3]{}, end_[3]{}, endParam_[3]{};
    float duration_;
    float elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool relative_ = false;
    bool snapping_ = false;
    int completedLoops_ = 0;
    bool dead_ = false;
    std::function<void()> onComplete_;
};

using TweenRef = Ref<Tween>;

// Makers of tweens. Each starts playing at once, from the value as it stands now.
class Tweens {
public:
    static Tween& Float(const void* target, std::function<float()> get, std::function<void(float)> set, float end,
                        float duration);
    static Tween& Int64(const void* target, std::function<int64_t()> get, std::function<void(int64_t)> set,
                        int64_t end, float duration);
    static Tween& Vector(const void* target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                         float duration);
    // The target of these is the scene object.
    static Tween& AnchorPos(SceneObject* obj, Vec3 end, float duration);
    static Tween& Size(SceneObject* obj, Vec2 end, float duration);
    static Tween& Scale(SceneObject* obj, Vec3 end, float duration);
    // The target of these is the component.
    static Tween& Fade(Image* image, float alpha, float duration);
    static Tween& Fade(FadeGroup* group, float alpha, float duration);
    // Types `text` out on the label letter by letter; rich-text tags appear whole.
    static Tween& Text(Label* label, const std::string& text, float duration);

    static int Kill(const void* target, bool complete = false);
    static bool IsTweening(const void* target);
    static void Update(float dt);
    static void Clear();
    static size_t count();
};

// Text helpers shared by the typing tween and message views.
namespace text {
// Length of a UTF-8 string in UTF-16 units.
size_t Utf16Length(const std::string& s);
// The first `units` UTF-16 units of the visible text, with rich-text tags kept whole.
std::string TypedPrefix(const std::string& s, size_t units);
}  // namespace text
