#pragma once

#include "platform/SceneObject.h"

// Hides children outside its rectangle (scroll views).
class ClipRect : public BehaviourOf<ClipRect> {};
