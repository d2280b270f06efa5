/*
 * Builds and changes the tree of scene objects, computes where each one sits on the canvas, and
 * numbers behaviour types. Parents own their children and behaviours, so moving an object means
 * moving its owning pointer between lists. Changes of shape or activity are reported to the World,
 * which also registers behaviours and runs sequences. Placement is not cached: each query works
 * down from the canvas through the ancestors' rectangles. RefMap serves copies of templates and
 * must be sealed between filling and look-up.
 */
#include "platform/SceneObject.h"

#include <algorithm>
#include <mutex>
#include <typeindex>

#include "platform/World.h"

namespace {
// The canvas in its own units, standing in as the parent of an object that has none.
constexpr float kCanvasW = 360, kCanvasH = 640;
}

void RefMap::Seal() {
    auto byFrom = [](const Entry& a, const Entry& b) { return std::less<const void*>{}(a.from, b.from); };
    // Most copies are of a few parts: sorted in place, as stable_sort would, without the
    // buffer it takes from the heap.
    if (entries_.size() <= 32) {
        // Only a strictly smaller entry moves forward, so equal ones keep the order they were
        // added in, which the removal of duplicates below relies on.
        for (size_t i = 1; i < entries_.size(); ++i)
            for (size_t j = i; j > 0 && byFrom(entries_[j], entries_[j - 1]); --j) std::swap(entries_[j], entries_[j - 1]);
    } else {
        std::stable_sort(entries_.begin(), entries_.end(), byFrom);
    }
    // A part added twice maps to where it was added last.
    auto same = [](const Entry& a, const Entry& b) { return a.from == b.from; };
    // Walking backwards makes unique keep the last of each run and pack the kept ones at the back.
    // With a1 a2 b1 it keeps b1 and a2, base() points at a2, and the erase drops what lies before
    // it.
    entries_.erase(entries_.begin(), std::unique(entries_.rbegin(), entries_.rend(), same).base());
}

// A binary search, so the entries must be sorted by Seal first. std::less is used because it
// orders pointers to unrelated objects, which a plain < does not promise.
const RefMap::Entry* RefMap::Lookup(const void* from) const {
    auto at = std::lower_bound(entries_.begin(), entries_.end(), from,
                               [](const Entry& e, const void* f) { return std::less<const void*>{}(e.from, f); });
    return at != entries_.end() && at->from == from ? &*at : nullptr;
}

SceneObject::~SceneObject() {
    // Children first, then behaviours: the order a tree is taken apart.
    children_.clear();
    behaviours_.clear();
}

SceneObject* SceneObject::AddChild(std::string childName) {
    auto c = std::make_unique<SceneObject>(std::move(childName));
    c->parent_ = this;
    // A new object is active in itself, so its state is simply its parent's; it has no behaviours
    // whose hooks would need to run.
    c->activeInHierarchy_ = activeInHierarchy_;
    SceneObject* raw = c.get();
    children_.push_back(std::move(c));
    World::main().ObjectsChanged(false);  // an object with nothing on it yet
    return raw;
}

// The first match wins among children of equal name. Destroyed ones are skipped because they can
// still be in the list.
SceneObject* SceneObject::Child(std::string_view childName) const {
    for (auto& c : children_)
        if (c->name == childName && !c->destroyed_) return c.get();
    return nullptr;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // An empty part stays where it is, so "panel//ok" equals "panel/ok" and an empty path
        // gives this object.
        if (!part.empty()) cur = cur->Child(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

// Starts with the root's own name, which Find called on that root does not expect.
std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

int SceneObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& v = parent_->children_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::MoveAmongSiblings(bool toEnd) {
    if (!parent_) return;
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
    if (it == v.end()) return;
    // Ownership is taken out first: erasing the slot while it still held the pointer would delete
    // this object.
    auto self = std::move(*it);
    v.erase(it);
    v.insert(toEnd ? v.end() : v.begin(), std::move(self));
    World::main().ShapeChanged();
}

void SceneObject::SetAsLastSibling() { MoveAmongSiblings(true); }
void SceneObject::SetAsFirstSibling() { MoveAmongSiblings(false); }

// Does nothing for a root, a null parent or the present parent. The rect is kept as it is, so the
// object is laid out afresh against the new parent.
void SceneObject::SetParent(SceneObject* newParent) {
    if (!parent_ || !newParent || newParent == parent_) return;
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
    if (it == v.end()) return;
    auto self = std::move(*it);
    v.erase(it);
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    World::main().ShapeChanged();
    // The new parent may be active where the old one was not, or the reverse.
    World::main().ApplyActivation(this);
}

void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on || destroyed_) return;
    activeSelf_ = on;
    World::main().ApplyActivation(this);
}

// Appends each object whose state flips, a parent before its children. Hiding a panel thus skips a
// child that was already off, with all below it.
void SceneObject::CollectActivation(bool parentActive, std::vector<SceneObject*>& changed) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    // Each object's state follows from its parent's: below one that stays as it was, all do.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    changed.push_back(this);
    for (auto& c : children_) c->CollectActivation(now, changed);
}

// Only flags the objects and gathers behaviours not yet destroyed, this object's before its
// children's; nothing is freed and the behaviours' own flags are left alone.
void SceneObject::MarkDestroyed(std::vector<Behaviour*>& out) {
    destroyed_ = true;
    for (auto& b : behaviours_) {
        if (!b->destroyed_) out.push_back(b.get());
    }
    for (auto& c : children_) c->MarkDestroyed(out);
}

void SceneObject::Attach(std::unique_ptr<Behaviour> b) {
    Behaviour* raw = b.get();
    // Set before Register, so that the World meets a behaviour that already knows its object.
    raw->object_ = this;
    behaviours_.push_back(std::move(b));
    World::main().Register(raw);
}

void SceneObject::StartSequence(Seq seq, Behaviour* owner) { World::main().StartSequence(this, owner, std::move(seq)); }

SceneObject::Placement SceneObject::CanvasPlacement() {
    Placement p;
    p.origin = {0, 0};
    p.scale = {1, 1};
    p.size = {kCanvasW, kCanvasH};
    p.pivot = {0, 0};
    p.world = {0, 0, kCanvasW, kCanvasH};
    return p;
}

// A default rect on the canvas: both anchors fall at (180, 320), the size is 100 by 100, the pivot
// lands at (180, 320) and the world rectangle starts at (130, 270).
SceneObject::Placement SceneObject::Place(const Placement& pp) const {
    // The parent's bottom-left corner as seen from its pivot, since a placement's origin is the
    // pivot.
    Vec2 pmin{-pp.pivot.x * pp.size.x, -pp.pivot.y * pp.size.y};
    Vec2 refMin{pmin.x + rect.anchorMin.x * pp.size.x, pmin.y + rect.anchorMin.y * pp.size.y};
    Vec2 refMax{pmin.x + rect.anchorMax.x * pp.size.x, pmin.y + rect.anchorMax.y * pp.size.y};
    Placement p;
    p.size = {refMax.x - refMin.x + rect.sizeDelta.x, refMax.y - refMin.y + rect.sizeDelta.y};
    Vec2 pivotPos{refMin.x + (refMax.x - refMin.x) * rect.pivot.x + rect.anchoredPosition.x,
                  refMin.y + (refMax.y - refMin.y) * rect.pivot.y + rect.anchoredPosition.y};
    // The offset takes the parent's scale only. The object's own scale acts around its pivot: at
    // scale 2 the default rect above starts at (80, 220) and is 200 wide.
    p.origin = {pp.origin.x + pivotPos.x * pp.scale.x, pp.origin.y + pivotPos.y * pp.scale.y};
    p.scale = {pp.scale.x * rect.localScale.x, pp.scale.y * rect.localScale.y};
    p.pivot = rect.pivot;
    float x0 = p.origin.x - rect.pivot.x * p.size.x * p.scale.x;
    float y0 = p.origin.y - rect.pivot.y * p.size.y * p.scale.y;
    p.world = {x0, y0, p.size.x * p.scale.x, p.size.y * p.scale.y};
    return p;
}

// Climbs to the root on every call; a walk down the tree can instead pass each result to Place.
SceneObject::Placement SceneObject::Placed() const {
    return Place(parent_ ? parent_->Placed() : CanvasPlacement());
}

RectF SceneObject::WorldRect() const { return Placed().world; }

Vec2 SceneObject::ParentSize() const { return parent_ ? parent_->Size() : Vec2{kCanvasW, kCanvasH}; }

Vec2 SceneObject::Size() const { return SizeIn(ParentSize()); }

// Anchors set apart take a share of the parent: from 0 to 1 in a width of 360, a sizeDelta of -20
// gives 340. Scale plays no part.
Vec2 SceneObject::SizeIn(Vec2 ps) const {
    return {(rect.anchorMax.x - rect.anchorMin.x) * ps.x + rect.sizeDelta.x,
            (rect.anchorMax.y - rect.anchorMin.y) * ps.y + rect.sizeDelta.y};
}

// The inverse of SizeIn for the parent's present size; with anchors apart, the size still follows
// the parent later.
void SceneObject::SetSize(Vec2 size) {
    Vec2 ps = ParentSize();
    rect.sizeDelta = {size.x - (rect.anchorMax.x - rect.anchorMin.x) * ps.x,
                      size.y - (rect.anchorMax.y - rect.anchorMin.y) * ps.y};
}

// Pivot and scale are kept; at scale 1 the parent is filled whatever the pivot.
void SceneObject::Stretch() {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    rect.anchoredPosition = {0, 0};
}

void SceneObject::PlaceAt(RectF r) {
    // With anchors and pivot all at the corner, the anchored position is the bottom-left corner
    // itself.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0, 0};
    rect.anchoredPosition = {r.x, r.y};
    rect.sizeDelta = {r.w, r.h};
}

// ---- Behaviour

void Behaviour::SetEnabled(bool on) { World::main().SetBehaviourEnabled(this, on); }

int Behaviour::NumberType() const {
    // Every behaviour made asks once (each copy of a template too): the types this thread
    // has numbered are kept by the address of their type_info, looked up without the lock.
    thread_local std::vector<std::pair<const std::type_info*, int>> seen;
    // The dynamic type, so asking from a base constructor would store the wrong number for good.
    const std::type_info* type = &typeid(*this);
    for (const auto& [t, n] : seen)
        if (t == type) return typeIndex_ = n;
    static std::mutex lock;
    static std::unordered_map<std::type_index, int> numbers;
    std::lock_guard<std::mutex> hold(lock);
    // Numbers run from 0 in the order types are first asked for, which keeps them usable as vector
    // indexes but not stable between runs. A type another thread has numbered keeps its number.
    typeIndex_ = numbers.try_emplace(std::type_index(*type), static_cast<int>(numbers.size())).first->second;
    seen.emplace_back(type, typeIndex_);
    return typeIndex_;
}

// Passes itself as the owner, the same pointer StopAllSequences gives to the World.
void Behaviour::StartSequence(Seq seq) { World::main().StartSequence(object_, this, std::move(seq)); }
void Behaviour::StopAllSequences() { World::main().StopSequences(this); }

std::string Behaviour::TypeName() const { return Demangle(typeid(*this).name()); }
