#pragma once
#include "platform/SceneObject.h"

class DataGames;
class HoshiManager;
class Animator;

// The details of one game: texts, demand and difficulty stars, requirement icons.
class GameInfoManager : public BehaviourOf<GameInfoManager> {
public:
    Ref<DataGames> title, sub, genre;
    Ref<HoshiManager> demand;
    Ref<HoshiManager> difficulty;
    Ref<SceneObject> icon;           // template of one requirement icon (an Animator on it)
    Ref<SceneObject> iconTransform;  // may be unset: then no icons
    void GameInfoUpdate(int p1);
    void RemapRefs(const RefMap& m) override {
        m(title);
        m(sub);
        m(genre);
        m(demand);
        m(difficulty);
        m(icon);
        m(iconTransform);
    }
};
