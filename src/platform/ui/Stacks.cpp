#include "platform/ui/Stacks.h"

// The stack's own size is worked out once: a child's size from it is the same
// as the child's own Size, without climbing to the root for every child.
void VerticalStack::OnLayout() {
    const Vec2 own = object()->Size();
    float y = -paddingTop;
    bool first = true;
    for (auto& c : object()->children()) {
        if (!c->activeSelf() || c->destroyed()) continue;
        if (!first) y -= spacing;
        first = false;
        c->rect.anchorMin.y = c->rect.anchorMax.y = 1;
        c->rect.pivot.y = 1;
        c->rect.anchoredPosition.y = y;
        y -= c->SizeIn(own).y * c->rect.localScale.y;
    }
    contentHeight = -y + paddingBottom;
    if (fitHeight) object()->SetSize({own.x, contentHeight});
}

void HorizontalStack::OnLayout() {
    const Vec2 own = object()->Size();
    float total = 0;
    int n = 0;
    for (auto& c : object()->children()) {
        if (!c->activeSelf() || c->destroyed()) continue;
        total += c->SizeIn(own).x * c->rect.localScale.x;
        ++n;
    }
    if (n > 1) total += spacing * static_cast<float>(n - 1);
    float x = center ? (own.x - total) / 2 : 0;
    for (auto& c : object()->children()) {
        if (!c->activeSelf() || c->destroyed()) continue;
        c->rect.anchorMin.x = c->rect.anchorMax.x = 0;
        c->rect.pivot.x = 0;
        c->rect.anchoredPosition.x = x;
        x += c->SizeIn(own).x * c->rect.localScale.x + spacing;
    }
}
