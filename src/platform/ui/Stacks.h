#pragma once

#include "platform/SceneObject.h"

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
