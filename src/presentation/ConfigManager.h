#pragma once
#include "platform/SceneObject.h"

class Dropdown;
class Label;

// The settings panel: music level, effect level (0 to 6 each) and the language.
// Every change takes effect at once and is stored.
class ConfigManager : public BehaviourOf<ConfigManager> {
public:
    Ref<Label> bgm;             // shows the music level
    Ref<Dropdown> drop;         // the language list: Japanese, English
    Ref<Label> se;              // shows the effect level
    Ref<SceneObject> canvas;    // the canvas that holds the game's texts

    void SetUpdate();
    void OnBGM(int add);
    void OnSE(int add);
    void OnDrop();

    void RemapRefs(const RefMap& m) override;

protected:
    void OnCreate() override;
    void OnEnable() override { SetUpdate(); }
};
