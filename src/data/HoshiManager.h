#pragma once
#include "platform/SceneObject.h"

// A rating shown as a row of five stars.
class HoshiManager : public BehaviourOf<HoshiManager> {
public:
    Ref<SceneObject> parent;
    Ref<SceneObject> hoshiOUT;
    Ref<SceneObject> hoshiIN;
    void Hoshi(int num);
    void RemapRefs(const RefMap& m) override {
        m(parent);
        m(hoshiOUT);
        m(hoshiIN);
    }
};
