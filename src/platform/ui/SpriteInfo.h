#pragma once

#include <string>

#include "platform/Geometry.h"

// Sprite sizes (from the SVG's width and height) and 9-slice borders.
class SpriteInfo {
public:
    static Vec2 Size(const std::string& id);
    static float Slice(const std::string& id);  // 0 when the sprite is not sliced
};
