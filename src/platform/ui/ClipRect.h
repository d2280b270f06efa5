#pragma once

#include "platform/SceneObject.h"

// Hides children outside its rectangle (scroll views).
class ClipRect : public BehaviourOf<ClipRect> {
public:
    void AddTapRole(TapRole& role) const override {
        if (role.clipSeen || destroyed()) return;
        role.clipSeen = true;
        role.clips = enabled();
    }
};
