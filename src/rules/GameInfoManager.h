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
    OptionalRef<SceneObject> icon;           // template of one requirement icon (an Animator on it)
    OptionalRef<SceneObject> iconTransform;  // unset where the view lists no requirements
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
