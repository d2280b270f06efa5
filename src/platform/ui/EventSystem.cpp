#include "platform/ui/EventSystem.h"

#include <vector>

#include "platform/Input.h"
#include "platform/World.h"

namespace {
Ref<EventSystem> gCurrent;
std::vector<Ref<EventSystem>> gAll;  // in the order they were made

void HitWalk(SceneObject* o, const SceneObject::Placement& pp, Vec2 p, SceneObject*& best) {
    if (!o->activeInHierarchy() || o->destroyed()) return;
    SceneObject::Placement pl = o->Place(pp);
    Behaviour::TapRole role;
    for (auto& b : o->behaviours()) b->AddTapRole(role);
    if (role.clips && !pl.world.Contains(p)) return;
    // Nothing under an object that lets no tap through can be hit.
    if (!role.lets) return;
    if (role.takes && pl.world.Contains(p)) best = o;
    for (auto& c : o->children()) HitWalk(c.get(), pl, p, best);
}

template <class Fn>
void Send(SceneObject* o, Fn fn) {
    if (!o) return;
    std::vector<Ref<Behaviour>> bs;
    for (auto& b : o->behaviours())
        if (b->TakesPointer() && b->isActiveAndEnabled()) bs.emplace_back(b.get());
    for (auto& r : bs)
        if (Behaviour* b = r.get()) World::Guard("pointer event on " + o->Path(), [&] { fn(b); });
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

SceneObject* EventSystem::HitTest(Vec2 p) {
    SceneObject* best = nullptr;
    for (auto& r : World::main().roots()) HitWalk(r.get(), SceneObject::CanvasPlacement(), p, best);
    return best ? Receiver(best) : nullptr;
}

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
    if (!es) return;
    SceneObject* target = Input::pointerPresent || Input::pointerDown || Input::pointerUp ? HitTest(Input::pointer)
                                                                                          : nullptr;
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
