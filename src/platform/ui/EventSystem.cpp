#include "platform/ui/EventSystem.h"

#include <vector>

#include "platform/Input.h"
#include "platform/Scratch.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace {
Ref<EventSystem> gCurrent;
std::vector<Ref<EventSystem>> gAll;  // in the order they were made

// From a frame's input poll to its dispatch nothing in the tree moves (the bot and
// the scripts only look), so the object found at a point is kept for that while:
// a bot's tap is then one walk of the tree, not two, on the frame it goes down.
struct StillHit {
    long long frame = -1;  // the frame count at the poll; the dispatch comes one frame on
    bool kept = false;
    Vec2 at{};
    unsigned long long tree = 0;
    SceneObject* hit = nullptr;
} gStill;

Behaviour::TapRole RoleOf(const SceneObject* o) {
    Behaviour::TapRole role;
    for (auto& b : o->behaviours()) b->AddTapRole(role);
    return role;
}

void HitWalk(SceneObject* o, const Behaviour::TapRole& role, const SceneObject::Placement& pp, Vec2 p,
             SceneObject*& best);

// Looks into `o` only if it is shown and a tap could hit it or something under it: most of
// a scene's objects are hidden at any time, and most shown ones are leaves that take none,
// so they are told here, before the walk calls itself for them.
inline void HitInto(SceneObject* o, const SceneObject::Placement& pp, Vec2 p, SceneObject*& best) {
    if (!o->activeInHierarchy() || o->destroyed()) return;
    const Behaviour::TapRole role = RoleOf(o);
    if (role.lets && (role.takes || !o->children().empty())) HitWalk(o, role, pp, p, best);
}

// `role` is the part in taps of `o`, which is shown.
void HitWalk(SceneObject* o, const Behaviour::TapRole& role, const SceneObject::Placement& pp, Vec2 p,
             SceneObject*& best) {
    SceneObject::Placement pl = o->Place(pp);
    const bool in = pl.world.Contains(p);
    if (role.clips && !in) return;
    if (role.takes && in) best = o;
    for (auto& c : o->children()) HitInto(c.get(), pl, p, best);
}

// The behaviours an event goes to (a handler may send another event).
Scratch<Ref<Behaviour>> gReceivers;

template <class Fn>
void Send(SceneObject* o, Fn fn) {
    if (!o) return;
    auto bs = gReceivers.Take();
    for (auto& b : o->behaviours())
        if (b->TakesPointer() && b->isActiveAndEnabled()) bs->emplace_back(b.get());
    for (auto& r : *bs)
        if (Behaviour* b = r.get()) World::GuardAt([o] { return "pointer event on " + o->Path(); }, [&] { fn(b); });
}

SceneObject* Receiver(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent())
        for (auto& b : o->behaviours())
            if (b->TakesPointer() && b->isActiveAndEnabled()) return o;
    return nullptr;
}
}  // namespace

void EventSystem::Enrol() { gAll.emplace_back(this); }

EventSystem* EventSystem::Current() {
    if (EventSystem* e = gCurrent.get(); e && e->isActiveAndEnabled()) return e;
    gCurrent = nullptr;
    std::erase_if(gAll, [](const Ref<EventSystem>& r) { return !r; });
    for (const Ref<EventSystem>& r : gAll)
        if (EventSystem* e = r.get(); e->isActiveAndEnabled()) {
            gCurrent = e;
            return e;
        }
    return nullptr;
}

void EventSystem::OnDisable() {
    if (SceneObject* h = hover_.get()) Send(h, [](Behaviour* b) { b->OnPointerExit(); });
    hover_ = nullptr;
    pressed_ = nullptr;
    if (gCurrent.get() == this) gCurrent = nullptr;
}

void EventSystem::HoldStill(bool still) { gStill = {.frame = still ? Time::frameCount : -1}; }

SceneObject* EventSystem::Hit(Vec2 p, bool still) {
    const unsigned long long tree = World::main().treeVersion();
    if (still && gStill.kept && gStill.at.x == p.x && gStill.at.y == p.y && gStill.tree == tree) return gStill.hit;
    SceneObject* best = nullptr;
    for (auto& r : World::main().roots()) HitInto(r.get(), SceneObject::CanvasPlacement(), p, best);
    SceneObject* hit = best ? Receiver(best) : nullptr;
    if (still) gStill = {.frame = gStill.frame, .kept = true, .at = p, .tree = tree, .hit = hit};
    return hit;
}

SceneObject* EventSystem::HitTest(Vec2 p) { return Hit(p, gStill.frame >= 0 && gStill.frame == Time::frameCount); }

bool EventSystem::Reaches(const SceneObject* o) {
    if (!o || !o->activeInHierarchy()) return false;
    SceneObject* hit = HitTest(o->WorldRect().Center());
    for (const SceneObject* p = hit; p; p = p->parent())
        if (p == o) return true;
    for (const SceneObject* p = o; p; p = p->parent())
        if (p == hit) return true;
    return false;
}

void EventSystem::Dispatch() {
    EventSystem* es = Current();
    const bool still = gStill.frame >= 0 && gStill.frame + 1 == Time::frameCount;
    SceneObject* target =
        es && (Input::pointerPresent || Input::pointerDown || Input::pointerUp) ? Hit(Input::pointer, still) : nullptr;
    gStill = {};  // the handlers below may move anything
    if (!es) return;
    if (target != es->hover_.get()) {
        if (SceneObject* h = es->hover_.get()) Send(h, [](Behaviour* b) { b->OnPointerExit(); });
        es->hover_ = target;
        if (target) Send(target, [](Behaviour* b) { b->OnPointerEnter(); });
    }
    if (Input::pointerDown) {
        es->pressed_ = target;
        if (target) Send(target, [](Behaviour* b) { b->OnPointerDown(); });
    }
    if (Input::pointerUp) {
        SceneObject* pressed = es->pressed_.get();
        es->pressed_ = nullptr;
        if (pressed && pressed == target && pressed->activeInHierarchy())
            Send(pressed, [](Behaviour* b) { b->OnPointerClick(); });
    }
    if (!Input::pointerPresent && es->hover_) {
        if (SceneObject* h = es->hover_.get()) Send(h, [](Behaviour* b) { b->OnPointerExit(); });
        es->hover_ = nullptr;
    }
}

void EventSystem::CancelPress() {
    if (EventSystem* es = Current()) es->pressed_ = nullptr;
}

bool EventSystem::ClickObject(SceneObject* obj) {
    EventSystem* es = Current();
    if (!es || !obj || !obj->activeInHierarchy()) return false;
    SceneObject* r = Receiver(obj);
    if (!r) return false;
    Send(r, [](Behaviour* b) { b->OnPointerEnter(); });
    Send(r, [](Behaviour* b) { b->OnPointerDown(); });
    Send(r, [](Behaviour* b) { b->OnPointerClick(); });
    Send(r, [](Behaviour* b) { b->OnPointerExit(); });
    return true;
}
