#pragma once
#include "platform/SceneObject.h"

class Animator;
class DataMes;
class Label;

// One ability row: icon, ability name and signed change.
class IconManager : public BehaviourOf<IconManager> {
public:
    Ref<Animator> icon;
    Ref<DataMes> text;
    Ref<Label> varText;
    void SetVar(int type, int var);
    // The icon state and name message of ability type 0..5 (CHA, ACT, OBS, TEC, RES, INT).
    static const char* IconState(int type);
    static int NameMessage(int type);
    void RemapRefs(const RefMap& m) override {
        m(icon);
        m(text);
        m(varText);
    }
};
