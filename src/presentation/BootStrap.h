#pragma once
#include "platform/SceneObject.h"
#include "platform/Ui.h"

// The boot scene: the logo with its sound, which a tap can cut short, then the title.
class BootStrap : public BehaviourOf<BootStrap> {
public:
    Ref<Image> logo;
    Ref<Image> black;  // full-screen black cover

    Seq StartLogo();
    // Ends after `time` seconds of game time or at the first press, whichever comes first.
    static Seq WaitTouch(float time);

    void RemapRefs(const RefMap& m) override {
        m(logo);
        m(black);
    }

protected:
    void OnCreate() override;
    void OnStart() override;
};
