/*
 * Turns drags and the wheel into a scroll offset. OnFrame and ScrollBy change it without limits;
 * OnLayout then clamps it and places the content.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include "platform/Input.h"

void ScrollView::OnPointerDown() {}

void ScrollView::ScrollBy(float dy) { offset += dy; }

void ScrollView::OnFrame() {
    RectF r = object()->WorldRect();
    if (Input::pointerDown && r.Contains(Input::pointer)) {
        dragging_ = true;
        lastY_ = Input::pointer.y;
        dragged_ = 0;
    }
    if (dragging_) {
        if (!Input::pointerHeld) {
            dragging_ = false;
        } else {
            float dy = Input::pointer.y - lastY_;
            lastY_ = Input::pointer.y;
            offset += dy;
            // A finger that moved this far is scrolling, not tapping a row.
            dragged_ += std::abs(dy);
            // Travel is summed without sign, so 5 up and 4 down make 9 and also cancel the press.
            if (dragged_ > 8) EventSystem::CancelPress();
        }
    }
    if (Input::wheel != 0 && r.Contains(Input::pointer)) offset -= Input::wheel * 40;
}

void ScrollView::OnLayout() {
    SceneObject* c = content.get();
    if (!c) return;
    float viewH = object()->Size().y;
    float contentH = c->Size().y;
    // Content of 300 in a view of 200 scrolls from 0 to 100; content shorter than the view stays
    // at 0.
    offset = std::clamp(offset, 0.0f, std::max(0.0f, contentH - viewH));
    c->rect.anchorMin.y = c->rect.anchorMax.y = 1;
    c->rect.pivot.y = 1;
    c->rect.anchoredPosition.y = offset;
}
