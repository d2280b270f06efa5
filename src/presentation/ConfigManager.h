#pragma once
#include "platform/SceneObject.h"

class Dropdown;
class DataMes;
class Label;

// The settings panel: music level, effect level (0 to 6 each), quick days (on or off) and
// the language. Every change takes effect at once and is stored.
class ConfigManager : public BehaviourOf<ConfigManager> {
public:
    static constexpr int kQuickOn = 274, kQuickOff = 275;

    Ref<Label> bgm;             // shows the music level
    Ref<Dropdown> drop;         // the language list: Japanese, English
    Ref<Label> se;              // shows the effect level
    Ref<DataMes> quick;         // the quick days switch's caption: on or off
    Ref<SceneObject> canvas;    // the canvas that holds the game's texts

    void SetUpdate();
    void OnBGM(int add);
    void OnSE(int add);
    void OnQuick();
    void OnDrop();

    void RemapRefs(const RefMap& m) override;

protected:
    void OnCreate() override;
    void OnEnable() override { SetUpdate(); }
};
