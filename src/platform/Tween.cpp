/*
 * Moves values over time: a Tween reads a start value through its getter and writes eased values
 * through its setter until it ends, is killed or loses its target. The makers in Tweens wrap scene
 * parts or plain functions in such pairs and put the tween in one list, which owns it. Update
 * advances that list once per call and then erases the dead ones, so killing only marks a tween
 * and its memory goes later. The text helpers at the end serve the typing tween, cutting a rich
 * text to a given number of characters.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace {
std::vector<std::unique_ptr<Tween>>& all() {
    static std::vector<std::unique_ptr<Tween>> v;
    return v;
}

// Tweens made through a getter and a setter live until they end or are killed.
const std::shared_ptr<char>& Forever() {
    static std::shared_ptr<char> f = std::make_shared<char>(1);
    return f;
}

// The tween lives on the heap, so the returned reference survives growth of the list; it ends when
// Update erases the dead tween or Clear empties the list.
Tween& Add(std::unique_ptr<Tween> t) {
    all().push_back(std::move(t));
    return *all().back();
}

// Four parabolas that meet at 1. As n equals d * d, the first reaches 1 at t = 1 / d; the later
// ones are centred on 1.5 / d, 2.25 / d and 2.625 / d, and their added constants are the lowest
// points of the rebounds.
float Bounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutBounce: return Bounce(t);
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::OutBack: {
            // Overshoots before settling: at t = 0.5, u is -0.5 and the result about 1.088, so a
            // setter can receive values beyond the end.
            const float s = 1.70158f;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
    }
    return t;
}

Tween::Tween(const void* target, std::weak_ptr<char> targetLife, int dims, Getter get, Setter set,
             const long double* end, float duration)
    : target_(target), targetLife_(std::move(targetLife)), dims_(dims), get_(std::move(get)), set_(std::move(set)),
      duration_(duration) {
    // The start is read when the tween is made, not when it first advances. endParam_ keeps the
    // end as given, so that SetRelative can be switched on and off without adding up.
    get_(start_);
    for (int i = 0; i < dims_; ++i) end_[i] = endParam_[i] = end[i];
}

Tween& Tween::SetRelative(bool on) {
    relative_ = on;
    // With a start of 10 and a given end of 5, relative gives 15 and absolute gives 5.
    for (int i = 0; i < dims_; ++i) end_[i] = on ? start_[i] + endParam_[i] : endParam_[i];
    return *this;
}

void Tween::Apply(float e) {
    long double v[3];
    for (int i = 0; i < dims_; ++i) {
        v[i] = start_[i] + (end_[i] - start_[i]) * static_cast<long double>(e);
        if (snapping_) v[i] = std::round(v[i]);
    }
    set_(v);
}

void Tween::Finish() {
    // The end of the last loop: a yoyo with an even count of loops ends where it began.
    bool back = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
    // Uses the plain fraction rather than the ease, so the last value is exactly the start or the
    // end.
    Apply(back ? 0.0f : 1.0f);
    // Marked dead before the callback runs, so a Kill on the same target from inside it passes
    // this tween over. The callback is moved out first and so runs once.
    dead_ = true;
    if (onComplete_) {
        auto fn = std::move(onComplete_);
        fn();
    }
}

void Tween::Advance(float dt) {
    if (dead_) return;
    auto life = targetLife_.lock();
    // The token can outlive its object while someone still holds it, so a zero flag counts as
    // destroyed too. The setter must not run after that, as it holds a raw pointer.
    if (!life || !*life) {
        dead_ = true;
        return;
    }
    // Without this, a zero duration would keep the loop below from ending and then divide by zero.
    if (duration_ <= 0) {
        Finish();
        return;
    }
    elapsed_ += dt;
    // One long frame may cross several loops: with a duration of 1, three loops and 2.5 elapsed,
    // two loops are completed and t is 0.5 in the third. A negative loops_ repeats without end,
    // and 0 plays once like 1.
    while (elapsed_ >= duration_) {
        if (loops_ >= 0 && completedLoops_ + 1 >= std::max(loops_, 1)) {
            ++completedLoops_;
            Finish();
            return;
        }
        elapsed_ -= duration_;
        ++completedLoops_;
        if (loopType_ == LoopType::Incremental) {
            for (int i = 0; i < dims_; ++i) {
                // Shifts the range by its own length, so 0 to 10 is followed by 10 to 20.
                long double change = end_[i] - start_[i];
                start_[i] = end_[i];
                end_[i] += change;
            }
        }
    }
    float t = elapsed_ / duration_;
    bool backwards = loopType_ == LoopType::Yoyo && completedLoops_ % 2 == 1;
    Apply(backwards ? Evaluate(ease_, 1 - t) : Evaluate(ease_, t));
}

// With complete, the value jumps to its end and the completion callback runs; otherwise the value
// stays where it is and the callback is dropped.
void Tween::Kill(bool complete) {
    if (dead_) return;
    if (complete) {
        Finish();
        return;
    }
    dead_ = true;
}

// ---- Makers

Tween& Tweens::Float(const void* target, std::function<float()> get, std::function<void(float)> set, float end,
                     float duration) {
    // The Forever token does not expire, so whatever get and set refer to must outlive the tween,
    // or the tween must be killed first.
    long double e[1] = {end};
    return Add(std::make_unique<Tween>(
        target, Forever(), 1, [get](long double* v) { v[0] = get(); },
        [set](const long double* v) { set(static_cast<float>(v[0])); }, e, duration));
}

Tween& Tweens::Int64(const void* target, std::function<int64_t()> get, std::function<void(int64_t)> set,
                     int64_t end, float duration) {
    long double e[1] = {static_cast<long double>(end)};
    auto& t = Add(std::make_unique<Tween>(
        target, Forever(), 1, [get](long double* v) { v[0] = static_cast<long double>(get()); },
        [set](const long double* v) { set(static_cast<int64_t>(v[0])); }, e, duration));
    return t;
}

Tween& Tweens::Vector(const void* target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                      float duration) {
    long double e[3] = {end.x, end.y, end.z};
    return Add(std::make_unique<Tween>(
        target, Forever(), 3,
        [get](long double* v) {
            Vec3 g = get();
            v[0] = g.x, v[1] = g.y, v[2] = g.z;
        },
        [set](const long double* v) {
            set({static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
        },
        e, duration));
}

namespace {
// Tweens of scene parts die with the object.
Tween& ObjectTween(const void* target, SceneObject* obj, int dims, Tween::Getter get, Tween::Setter set,
                   const long double* end, float duration) {
    return Add(std::make_unique<Tween>(target, obj->life(), dims, std::move(get), std::move(set), end, duration));
}
}  // namespace

Tween& Tweens::AnchorPos(SceneObject* obj, Vec3 end, float duration) {
    // Only x and y are used; the z of end is ignored.
    long double e[2] = {end.x, end.y};
    return ObjectTween(
        obj, obj, 2,
        [obj](long double* v) {
            v[0] = obj->rect.anchoredPosition.x;
            v[1] = obj->rect.anchoredPosition.y;
        },
        [obj](const long double* v) {
            obj->rect.anchoredPosition = {static_cast<float>(v[0]), static_cast<float>(v[1])};
        },
        e, duration);
}

Tween& Tweens::Size(SceneObject* obj, Vec2 end, float duration) {
    long double e[2] = {end.x, end.y};
    return ObjectTween(
        obj, obj, 2,
        [obj](long double* v) {
            Vec2 s = obj->Size();
            v[0] = s.x;
            v[1] = s.y;
        },
        [obj](const long double* v) { obj->SetSize({static_cast<float>(v[0]), static_cast<float>(v[1])}); }, e,
        duration);
}

Tween& Tweens::Scale(SceneObject* obj, Vec3 end, float duration) {
    long double e[3] = {end.x, end.y, end.z};
    return ObjectTween(
        obj, obj, 3,
        [obj](long double* v) {
            v[0] = obj->rect.localScale.x, v[1] = obj->rect.localScale.y, v[2] = obj->rect.localScale.z;
        },
        [obj](const long double* v) {
            obj->rect.localScale = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
        },
        e, duration);
}

Tween& Tweens::Fade(Image* image, float alpha, float duration) {
    long double e[1] = {alpha};
    // The image pointer itself is the key that Kill and IsTweening compare.
    return Add(std::make_unique<Tween>(
        image, image->life(), 1, [image](long double* v) { v[0] = image->color.a; },
        [image](const long double* v) { image->color.a = static_cast<float>(v[0]); }, e, duration));
}

Tween& Tweens::Fade(FadeGroup* group, float alpha, float duration) {
    long double e[1] = {alpha};
    return Add(std::make_unique<Tween>(
        group, group->life(), 1, [group](long double* v) { v[0] = group->alpha; },
        [group](const long double* v) { group->alpha = static_cast<float>(v[0]); }, e, duration));
}

Tween& Tweens::Text(Label* label, const std::string& textAll, float duration) {
    size_t total = text::Utf16Length(textAll);
    long double e[1] = {static_cast<long double>(total)};
    // The value is a count of UTF-16 units and starts from 0 whatever the label shows now. The
    // small addition in the setter keeps a count that rounding left just under a whole number from
    // losing a character in the cast.
    auto& t = Add(std::make_unique<Tween>(
        label, label->life(), 1, [](long double* v) { v[0] = 0; },
        [label, textAll](const long double* v) {
            label->SetText(text::TypedPrefix(textAll, static_cast<size_t>(v[0] + 1e-6L)));
        },
        e, duration));
    t.SetEase(Ease::Linear);
    return t;
}

int Tweens::Kill(const void* target, bool complete) {
    int n = 0;
    // Copy: a completion callback may start new tweens.
    std::vector<Tween*> hit;
    for (auto& t : all())
        if (t->active() && t->target() == target) hit.push_back(t.get());
    for (Tween* t : hit) {
        // Tweens added by a callback are not in hit and survive this call. The pointers stay valid
        // when the list grows, since only the owning pointers move.
        t->Kill(complete);
        ++n;
    }
    return n;
}

bool Tweens::IsTweening(const void* target) {
    for (auto& t : all())
        if (t->active() && t->target() == target) return true;
    return false;
}

void Tweens::Update(float dt) {
    auto& v = all();
    size_t n = v.size();
    // Goes by index up to the old size because a callback may add tweens and reallocate the list;
    // the new ones first advance in the next Update.
    for (size_t i = 0; i < n; ++i) v[i]->Advance(dt);
    std::erase_if(v, [](const std::unique_ptr<Tween>& t) { return !t->active(); });
}

void Tweens::Clear() { all().clear(); }
size_t Tweens::count() { return all().size(); }

// ---- Text helpers

namespace text {
namespace {
size_t CharLen(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    // A stray continuation byte counts as one character, so the walks over the text still move
    // forward on malformed UTF-8.
    return 1;
}
// A rich-text tag starting at i, or 0.
size_t TagLen(const std::string& s, size_t i) {
    if (s[i] != '<') return 0;
    size_t close = s.find('>', i);
    if (close == std::string::npos) return 0;
    std::string body = s.substr(i + 1, close - i - 1);
    if (!body.empty() && body[0] == '/') body.erase(0, 1);
    for (const char* tag : {"color", "size", "b"})
        if (body.rfind(tag, 0) == 0) {
            size_t n = std::string(tag).size();
            // The name must end here or be followed by '=', so "<bold>" is not taken for the tag
            // "b".
            if (body.size() == n || body[n] == '=') return close - i + 1;
        }
    return 0;
}
}  // namespace

size_t Utf16Length(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        size_t len = CharLen(static_cast<unsigned char>(s[i]));
        // A four-byte UTF-8 character takes a surrogate pair in UTF-16, hence two units.
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return n;
}

std::string TypedPrefix(const std::string& s, size_t units) {
    // The visible characters are counted against the whole text's length, so
    // the full text appears exactly at the end; tags are kept whole.
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < s.size();) {
        if (size_t tag = TagLen(s, i)) {
            out.append(s, i, tag);
            i += tag;
            continue;
        }
        size_t len = CharLen(static_cast<unsigned char>(s[i]));
        size_t u = len == 4 ? 2 : 1;
        // A pair is not split: with one unit left, a four-byte character waits for the next. As
        // the test comes after the tags, "<b>hi</b>" gives "<b>h" for 1 unit and the whole text,
        // closing tag included, for 2.
        if (shown + u > units) break;
        out.append(s, i, len);
        shown += u;
        i += len;
    }
    // Tags opened but not yet closed stay in the text; the renderer tolerates that.
    return out;
}
}  // namespace text
