#pragma once
#include <cstdint>

#include "platform/SceneObject.h"

// The stream panel: the list of owned games (page 0) and one game's details (page 1).
class ActStreamManager : public BehaviourOf<ActStreamManager> {
public:
    Ref<SceneObject> titleModel;
    Ref<SceneObject> content;
    Ref<SceneObject> page0;
    Ref<SceneObject> page1;
    static inline int32_t selectGameID = 0;

    void OnPage1(int p1);
    void BackPage1();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
