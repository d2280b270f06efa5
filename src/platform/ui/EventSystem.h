#pragma once

#include "platform/Geometry.h"
#include "platform/SceneObject.h"

// Delivers pointer enter, leave, down and click to the topmost interactive
// element under the pointer. Does nothing while its object is inactive.
class EventSystem : public BehaviourOf<EventSystem> {
public:
    EventSystem() { Enrol(); }
    EventSystem(const EventSystem& o) : BehaviourOf<EventSystem>(o), hover_(o.hover_), pressed_(o.pressed_) { Enrol(); }
    static void Dispatch();  // runs in the input phase of every frame
    // true: from now until the next frame's dispatch the tree stands still (a frame's
    // input poll, then bots and scripts that only look), so a hit test may keep what
    // it found; false: it may move again.
    static void HoldStill(bool still);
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
    // A hit test; `still` while the tree stands still, when what was found at the point is kept.
    static SceneObject* Hit(Vec2 canvasPoint, bool still);
    // Every event system made, so that finding the active one walks no tree.
    void Enrol();
};
