#pragma once
#include <string>

#include "platform/SceneObject.h"

// Plays one animation state whenever its object becomes active. Attach it
// after the object's Animator, whose own activation starts its default state.
class PlayAnimation : public BehaviourOf<PlayAnimation> {
public:
    std::string animation;

protected:
    void OnEnable() override;
};
