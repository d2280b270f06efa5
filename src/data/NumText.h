#pragma once
#include <cstdint>
#include <string>

#include "platform/Geometry.h"

class Label;

// Subscriber counts in the compact notation of the player's language, and signed changes.
class NumText {
public:
    static std::string Kanketa(int64_t p1);
    static std::string Sign(int32_t v);
    static std::string Sign(int64_t v);
    static void TextColorNum(Label* varText, int64_t v);
    static void TextVar(Label* varText, int32_t v);
    static constexpr Color GainColor{0.42352942f, 0.41960785f, 0.8156863f, 1};
    static constexpr Color LossColor{1, 56 / 255.0f, 56 / 255.0f, 1};
};
