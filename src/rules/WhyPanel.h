#pragma once
#include "platform/SceneObject.h"

class DataGames;
class Label;

// The "Why?" panel after a stream: the requirements against the streamer's abilities, the
// chance they made and the draw against it, the game's demand and difficulty, and how the
// subscriber change came about. Every number comes from ActResultManager::reasons, kept
// by the computation the day used.
class WhyPanel : public BehaviourOf<WhyPanel> {
public:
    Ref<DataGames> game;
    Ref<SceneObject> needRows;   // container of the requirement rows
    Ref<SceneObject> needModel;  // template of one row (an IconManager)
    Ref<Label> chance, draw, demand, difficulty, growth, bonus, total;

    void Fill();

    void RemapRefs(const RefMap& m) override {
        m(game);
        m(needRows);
        m(needModel);
        for (auto* l : {&chance, &draw, &demand, &difficulty, &growth, &bonus, &total}) m(*l);
    }

protected:
    void OnEnable() override { Fill(); }
};
