#pragma once

#include <string>

#include "platform/Geometry.h"
#include "platform/SceneObject.h"

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A text label: UTF-8 text with rich-text tags <color=#RRGGBB>…</color>, <size=N>…</size> and <b>…</b>.
class Label : public BehaviourOf<Label> {
public:
    const std::string& text() const { return text_; }
    void SetText(const std::string& t) { text_ = t; }
    float fontSize = 20;
    float minFontSize = 10;  // shrinks down to this to fit its rectangle
    Color color{0.18f, 0.18f, 0.36f, 1};
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    bool richText = true;
    bool bold = false;
    float lineSpacing = 1.15f;
    bool raycastTarget = false;

    void AddTapRole(TapRole& role) const override { role.takes |= enabled() && raycastTarget; }

private:
    std::string text_;
};
