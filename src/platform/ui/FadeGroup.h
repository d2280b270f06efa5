/*
 * Settles a tap query once: the first live group asked gives the verdict, and later ones leave it
 * alone.
 */
#pragma once

#include "platform/SceneObject.h"

// One alpha for a whole subtree.
class FadeGroup : public BehaviourOf<FadeGroup> {
public:
    float alpha = 1;
    bool blocksPointer = true;

    void AddTapRole(TapRole& role) const override {
        if (role.fadeSeen || destroyed()) return;
        role.fadeSeen = true;
        role.lets = !enabled() || blocksPointer;
    }
};
