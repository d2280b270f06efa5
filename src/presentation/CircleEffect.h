#pragma once
#include <array>

#include "platform/SceneObject.h"

// The circular wipe between scenes and between days.
class CircleEffect : public BehaviourOf<CircleEffect> {
public:
    enum class StartMode { None = 0, Out = 1, In = 2 };
    enum class DeltaTimeMode { Scale = 0, Unscale = 1 };
    static constexpr float SCALE = 0.72f;

    float speed = 0.5f;
    std::array<Ref<SceneObject>, 3> circleObjs{};
    Ref<SceneObject> circleInObj;
    Ref<SceneObject> circleUnmaskObj;
    StartMode startMode = StartMode::None;
    DeltaTimeMode timeMode = DeltaTimeMode::Scale;
    float time = 0;
    bool isFinish() const { return isFinish_; }

    Seq CircleOut();
    Seq CircleIn();
    // The cover shut over the screen, as CircleIn begins: for a scene that opens
    // with it, from its first picture.
    void Cover();
    Seq OnCircleEffect(Ref<SceneObject> target, bool isColorChange);
    void HideAllObjects();

    void RemapRefs(const RefMap& m) override {
        for (auto& c : circleObjs) m(c);
        m(circleInObj);
        m(circleUnmaskObj);
    }

protected:
    void OnCreate() override { HideAllObjects(); }
    void OnEnable() override;

private:
    bool isFinish_ = true;
    bool skipped_ = false;  // a tap ended this wipe (quick days)
};
