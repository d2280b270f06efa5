#pragma once
#include <vector>

#include "platform/SceneObject.h"

// A field of twinkling stars: five at once when it becomes active, then one
// more every 0.3 to 1 s while it stays active; each star lives 1.5 s. Stars land
// anywhere in the field's rectangle but on `avoid`, where they would be hidden.
class StarsManager : public BehaviourOf<StarsManager> {
public:
    Ref<SceneObject> star;               // the template: an Image and an Animator with the state "Star"
    std::vector<Ref<SceneObject>> stars;  // the copies made since the last activation
    Ref<SceneObject> avoid;               // optional: a centre-anchored sibling of the field that hides stars

    Seq StarMain();
    void CreateStar(bool isRandom);

    void RemapRefs(const RefMap& m) override {
        m(star);
        m(avoid);
        for (auto& s : stars) m(s);
    }

protected:
    void OnEnable() override;

private:
    bool Hidden(Vec2 at) const;
};
