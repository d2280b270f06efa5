#pragma once

#include "platform/SceneObject.h"

// Draws the object's image everywhere except inside the circle of `hole`
// (the cover of the opening wipe).
class HoleMask : public BehaviourOf<HoleMask> {
public:
    Ref<SceneObject> hole;
    void RemapRefs(const RefMap& m) override { m(hole); }
};
