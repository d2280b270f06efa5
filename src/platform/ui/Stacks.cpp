#include "platform/ui/Stacks.h"



void VerticalStack::OnLayout() {
    float y = -paddingTop;
    bool first = true;
    for (auto& c : object()->children()) {
        if (!c->activeSelf() || c->destroyed()) continue;
        if (!first) y -= spacing;
        first = false;
        c->rect.anchorMin.y = c->rect.anchorMax.y = 1;
        c->rect.pivot.y = 1;
        c->rect.anchoredPosition.y = y;
        y -= c->Size().y * c->rect.localScale.y;
    }
    contentHeight = -y + paddingBottom;
    if (fitHeight) object()->SetSize({object()->Size().x, contentHeight});
}

void HorizontalStack::OnLayout() {
    float total = 0;
    int n = 0;
    for (auto& c : object()->children()) {
        if (!c->activeSelf() || c->destroyed()) continue;
        total += c->Size().x * c->rect.localScale.x;
        ++n;
    }
    if (n > 1) total += spacing * static_cast<float>(n - 1);
    float x = center ? (object()->Size().x - total) / 2 : 0;
    for (auto& c : object()->children()) {
        if (!c->activeSelf() || c->destroyed()) continue;
        c->rect.anchorMin.x = c->rect.anchorMax.x = 0;
        c->rect.pivot.x = 0;
        c->rect.anchoredPosition.x = x;
        x += c->Size().x * c->rect.localScale.x + spacing;
    }
}
