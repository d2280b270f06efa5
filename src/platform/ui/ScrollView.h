#pragma once

#include "platform/SceneObject.h"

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
