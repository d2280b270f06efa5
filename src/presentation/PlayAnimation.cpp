/*
 * Starts the named state on the object's Animator at each activation; without an Animator nothing
 * happens.
 */
#include "presentation/PlayAnimation.h"

#include "platform/Animator.h"

void PlayAnimation::OnEnable() {
    if (Animator* a = object()->Get<Animator>()) a->Play(animation);
}
