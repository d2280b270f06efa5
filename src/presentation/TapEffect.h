#pragma once
#include "platform/SceneObject.h"

// A particle burst wherever the screen is touched.
class TapEffect : public BehaviourOf<TapEffect> {
public:
    Ref<SceneObject> parent;  // the full-screen container that receives the bursts
    Ref<SceneObject> effect;  // template of one burst (a ParticleBurst)

    void RemapRefs(const RefMap& m) override {
        m(parent);
        m(effect);
    }

protected:
    void OnFrame() override;
};
