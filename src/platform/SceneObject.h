#pragma once
#include <cxxabi.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"

class SceneObject;
class Behaviour;
class World;

// Maps references of an object template to the matching parts of its copy.
// Behaviours derive singly from Behaviour, so a pointer to one has the same
// address whatever type it is seen as; the map works on addresses alone and
// so needs no complete types.
class RefMap {
public:
    template <class T>
    void operator()(Ref<T>& r) const {
        if (!r) return;
        if (const Entry* e = Lookup(r.raw())) r = Ref<T>::FromRaw(static_cast<T*>(const_cast<void*>(e->to)), e->life);
    }
    void Add(const void* from, const void* to, std::weak_ptr<char> life) {
        entries_.push_back({from, to, std::move(life)});
    }
    void Reserve(size_t parts) { entries_.reserve(parts); }
    // Call once every part is added, before the first look-up.
    void Seal();

private:
    // A copy holds a few parts: a sorted list beats a hash table.
    struct Entry {
        const void* from;
        const void* to;
        std::weak_ptr<char> life;
    };
    const Entry* Lookup(const void* from) const;
    std::vector<Entry> entries_;
};

// The layout of a user-interface element: anchors, pivot, anchored position,
// size and local scale, in canvas units with y up.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
};

// A behaviour attached to a scene object. Its hooks, in the order they run:
//
//   hook          | when
//   --------------+-----------------------------------------------------------------
//   OnCreate      | once, the first time its object is active in the hierarchy; when a
//                 | scene or a copy is built, every OnCreate runs before any OnEnable
//   OnEnable      | after OnCreate, and again each time it becomes active and enabled
//   OnStart       | once, before its first OnFrame (at the start of the next frame step)
//   OnFrame       | every frame while active and enabled (frame-step phase)
//   OnAfterFrame  | every frame while active and enabled, after the waiting sequences resumed
//   OnDisable     | when it stops being active and enabled, and before OnDestroy
//   OnDestroy     | once, when it is destroyed, if OnCreate ran
//
// An exception escaping a hook is logged with the behaviour and object; the
// game goes on with the next step.
class Behaviour : public Trackable {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Trackable(o), enabled_(o.enabled_) {}
    ~Behaviour() override = default;

    SceneObject* object() const { return object_; }
    bool enabled() const { return enabled_; }
    bool destroyed() const { return destroyed_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Sequences run by this behaviour's object.
    void StartSequence(Seq seq);
    void StopAllSequences();

    std::string TypeName() const;
    // A small number for the behaviour's type, the same for every behaviour of it.
    int TypeIndex() const { return typeIndex_ >= 0 ? typeIndex_ : NumberType(); }

    // Copy support for object templates.
    virtual std::unique_ptr<Behaviour> Clone() const = 0;
    virtual void RemapRefs(const RefMap&) {}

    // Pointer events from the event dispatcher; a behaviour that takes them says so.
    virtual bool TakesPointer() const { return false; }
    // What an object does to a tap, put together from its behaviours (a hit
    // test asks it of every object on screen): whether it clips its children's
    // taps to its rectangle, lets taps through to what lies under it, and
    // takes taps itself. The first clip and the first fade of an object decide.
    struct TapRole {
        bool clipSeen = false, clips = false;
        bool fadeSeen = false, lets = true;
        bool takes = false;
    };
    virtual void AddTapRole(TapRole&) const {}
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
    virtual void OnPointerDown() {}
    virtual void OnPointerClick() {}
    // Layout pass at the end of the frame, children before parents. A type lays out
    // always or never: once one is found without it, the others are not asked.
    virtual void OnLayout() { lacks_ |= kLacksLayout; }

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // The defaults note that the behaviour has no such hook, so that the frame
    // stops visiting it for that step.
    virtual void OnFrame() { lacks_ |= kLacksFrame; }
    virtual void OnAfterFrame() { lacks_ |= kLacksAfterFrame; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    // kLeft*: dropped from that step's list at a sweep (it never joins it again).
    enum : unsigned char { kLacksFrame = 1, kLacksAfterFrame = 2, kLacksLayout = 4, kLeftFrame = 8, kLeftAfterFrame = 16 };
    unsigned char lacks_ = 0;
    mutable int typeIndex_ = -1;
    int NumberType() const;
    unsigned long long order_ = 0;  // when it was added to the world: the hook lists' order
};

// The behaviour as a T, or null. Behaviours derive singly from Behaviour, so
// the answer depends on the behaviour's type alone: it is worked out once per
// type (a dynamic_cast compares type names all the way up the class tree) and
// then looked up by the type's number (hit tests ask it of every object).
template <class T>
T* BehaviourAs(Behaviour* b) {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        thread_local std::vector<signed char> known;  // per type number: -1 not yet asked
        size_t type = static_cast<size_t>(b->TypeIndex());
        if (type >= known.size()) known.resize(type + 1, -1);
        if (known[type] < 0) known[type] = dynamic_cast<T*>(b) != nullptr;
        return known[type] ? static_cast<T*>(b) : nullptr;
    } else {
        return dynamic_cast<T*>(b);
    }
}

// Copyable behaviours derive from BehaviourOf<Self> to get Clone.
template <class D, class Base = Behaviour>
class BehaviourOf : public Base {
public:
    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<D>(static_cast<const D&>(*this)); }
};

// An object of the scene tree. Parents own their children.
class SceneObject : public Trackable {
public:
    explicit SceneObject(std::string objectName) : name(std::move(objectName)) {}
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;  // as made: World::Find keeps what paths found while the tree stays the same
    RectTransform rect;

    // Tree
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject* AddChild(std::string childName);
    SceneObject* Child(std::string_view childName) const;
    // An object by its path of names below this one ("panel/ok").
    SceneObject* Find(std::string_view path) const;
    std::string Path() const;
    int SiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    void SetParent(SceneObject* newParent);

    // Activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // Behaviours
    template <class T, class... A>
    T* Add(A&&... args) {
        auto b = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = b.get();
        Attach(std::move(b));
        return raw;
    }
    template <class T>
    T* Get() const {
        for (auto& b : behaviours_)
            if (auto* t = BehaviourAs<T>(b.get()); t && !b->destroyed_) return t;
        return nullptr;
    }
    // This object first, then the objects below it, depth first.
    template <class T>
    T* GetInChildren() const {
        if (T* t = Get<T>()) return t;
        for (auto& c : children_)
            if (c->alive())
                if (T* t = c->GetInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetAllInChildren(std::vector<T*>& out) const {
        for (auto& b : behaviours_)
            if (auto* t = BehaviourAs<T>(b.get()); t && !b->destroyed_) out.push_back(t);
        for (auto& c : children_)
            if (c->alive()) c->GetAllInChildren(out);
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // Where an object sits: its own space (origin at its pivot) mapped to canvas units.
    struct Placement {
        Vec2 origin{};      // the pivot in canvas units
        Vec2 scale{1, 1};   // accumulated local scale
        Vec2 size{};        // the rectangle's size in its own units
        Vec2 pivot{0, 0};
        RectF world{};      // the rectangle in canvas units
    };
    static Placement CanvasPlacement();
    Placement Place(const Placement& parentPlacement) const;
    Placement Placed() const;

    // Layout in canvas units.
    RectF WorldRect() const;
    Vec2 ParentSize() const;
    Vec2 Size() const;  // the rectangle's size
    Vec2 SizeIn(Vec2 parentSize) const;  // the same, its parent's size known (Size climbs to the root)
    void SetSize(Vec2 size);
    void Stretch();     // fill the parent
    void PlaceAt(RectF r);  // by the bottom-left corner and the size, in the parent's units

    bool keepAlive() const { return keepAlive_; }
    bool destroyed() const { return destroyed_; }

    // Sequences run by this object stop at their next wait when it becomes inactive.
    void StartSequence(Seq seq, Behaviour* owner = nullptr);

private:
    friend class World;
    friend class Behaviour;
    void Attach(std::unique_ptr<Behaviour> b);
    void MoveAmongSiblings(bool toEnd);
    void CollectActivation(bool parentActive, std::vector<SceneObject*>& changed);
    void MarkDestroyed(std::vector<Behaviour*>& out);

    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepAlive_ = false;
    bool destroyed_ = false;
};

// Asked of every behaviour with a hook, every frame.
inline bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

inline std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && d ? d.get() : name;
}

// Shows or hides an object the scene always has (a miss fails the step that asked).
inline void Show(const Ref<SceneObject>& o, bool on) { o->SetActive(on); }
