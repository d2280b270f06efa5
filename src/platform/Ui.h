#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/SceneObject.h"

// An image: a sprite (by id, from content/sprites) tinted by a colour, or a
// plain coloured rectangle when there is no sprite.
class Image : public BehaviourOf<Image> {
public:
    std::string sprite;
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    bool preserveAspect = false;
    float cornerRadius = 0;  // plain rectangles only: rounded corners in units
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A text label: UTF-8 text with rich-text tags <color=#RRGGBB>…</color>, <size=N>…</size> and <b>…</b>.
class Label : public BehaviourOf<Label> {
public:
    const std::string& text() const { return text_; }
    void SetText(const std::string& t) {
        if (t != text_) {
            text_ = t;
            ++version;
        }
    }
    float fontSize = 20;
    float minFontSize = 10;  // shrinks down to this to fit its rectangle
    Color color{0.18f, 0.18f, 0.36f, 1};
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    bool richText = true;
    bool bold = false;
    float lineSpacing = 1.15f;
    bool raycastTarget = false;
    unsigned version = 0;  // changes with the text, so renderers can cache

private:
    std::string text_;
};

// One alpha for a whole subtree.
class FadeGroup : public BehaviourOf<FadeGroup> {
public:
    float alpha = 1;
    bool blocksPointer = true;
};

// Hides children outside its rectangle (scroll views).
class ClipRect : public BehaviourOf<ClipRect> {};

// Draws the object's image everywhere except inside the circle of `hole`
// (the cover of the opening wipe).
class HoleMask : public BehaviourOf<HoleMask> {
public:
    Ref<SceneObject> hole;
    void RemapRefs(const RefMap& m) override { m(hole); }
};

// Stacks its active children from the top down and sizes its own height to them.
class VerticalStack : public BehaviourOf<VerticalStack> {
public:
    float spacing = 4;
    float paddingTop = 0, paddingBottom = 0;
    bool fitHeight = true;
    void OnLayout() override;
    float contentHeight = 0;
};

// Lines its active children up from the left (star rows, icon rows); with
// `center` the row is centred in the object's width.
class HorizontalStack : public BehaviourOf<HorizontalStack> {
public:
    float spacing = 4;
    bool center = true;
    void OnLayout() override;
};

// A vertical scroll view: the object is the viewport (it clips), `content` the
// moving child, anchored to the viewport's top.
class ScrollView : public BehaviourOf<ScrollView> {
public:
    Ref<SceneObject> content;
    float offset = 0;  // how far the content is scrolled up, in units
    void RemapRefs(const RefMap& m) override { m(content); }
    bool TakesPointer() const override { return true; }
    void OnPointerDown() override;
    void OnLayout() override;
    void ScrollBy(float dy);
    void ScrollToTop() { offset = 0; }

protected:
    void OnFrame() override;

private:
    bool dragging_ = false;
    float lastY_ = 0;
    float dragged_ = 0;
};

// A drop-down list: shows the selected option on `caption`; a click opens the
// option rows under `list`, made from the `item` template (a row with a Label).
class Dropdown : public BehaviourOf<Dropdown> {
public:
    std::vector<std::string> options;
    int value = 0;
    Ref<Label> caption;
    Ref<SceneObject> list;
    Ref<SceneObject> item;
    std::function<void()> onValueChanged;

    void SetOptions(std::vector<std::string> opts);
    void SetValueWithoutNotify(int v);
    void Select(int v);  // as the player picking a row
    void Open();
    void Close();
    bool isOpen() const;

    void RemapRefs(const RefMap& m) override {
        m(caption);
        m(list);
        m(item);
    }
    bool TakesPointer() const override { return true; }
    void OnPointerClick() override;

private:
    void Refresh();
};

// A particle burst: a few sprites flying out and fading (the tap effect).
class ParticleBurst : public BehaviourOf<ParticleBurst> {
public:
    struct Particle {
        Vec2 pos, vel;
        float life = 0, maxLife = 1, size = 8;
    };
    std::string sprite = "fx/spark";
    Color color{1, 1, 1, 1};
    int count = 10;
    float speedMin = 60, speedMax = 160, lifeMin = 0.35f, lifeMax = 0.7f, sizeMin = 6, sizeMax = 14;
    std::vector<Particle> particles;
    void Play();

protected:
    void OnFrame() override;
};

// Delivers pointer enter, leave, down and click to the topmost interactive
// element under the pointer. Does nothing while its object is inactive.
class EventSystem : public BehaviourOf<EventSystem> {
public:
    static void Dispatch();  // runs in the input phase of every frame
    // The object that takes pointer events at a canvas point, if any.
    static SceneObject* HitTest(Vec2 canvasPoint);
    // Whether a tap at the object's centre reaches it: the object that takes it
    // is the object itself, a part of it or one of its parents.
    static bool Reaches(const SceneObject* obj);
    // Sends a whole click (enter, down, click, leave) to an object, as a tap on it does.
    static bool ClickObject(SceneObject* obj);
    // The press under way turns into a drag: its release clicks nothing.
    static void CancelPress();

protected:
    void OnDisable() override;

private:
    Ref<SceneObject> hover_;
    Ref<SceneObject> pressed_;
    static EventSystem* Current();
};

// Sprite sizes (from the SVG's width and height) and 9-slice borders.
class SpriteInfo {
public:
    static Vec2 Size(const std::string& id);
    static float Slice(const std::string& id);  // 0 when the sprite is not sliced
};
