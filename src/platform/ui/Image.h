#pragma once

#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/SceneObject.h"

// An image: a sprite (by id, from content/sprites) tinted by a colour, or a
// plain coloured rectangle when there is no sprite.
class Image : public BehaviourOf<Image> {
public:
    std::string sprite;
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    bool preserveAspect = false;
    float cornerRadius = 0;  // plain rectangles only: rounded corners in units
    // Sprites the image may be switched to (a button's look under the pointer),
    // rasterised ahead with the scene's own.
    std::vector<std::string> alsoShows;

    void AddTapRole(TapRole& role) const override { role.takes |= enabled() && raycastTarget; }
};
