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
    // A shut cover (the wipe's, the title's black) stays shut while what it
    // hides is made: in a window a frame or a few, at most kMaxCoverFrames;
    // with no window none. A tap that ends a wipe (quick days) ends it, setting `tapped`.
    static Seq WaitCoverMade(bool* tapped = nullptr);
    static constexpr int kMaxCoverFrames = 30;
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
