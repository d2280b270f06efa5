#pragma once
#include "platform/Geometry.h"
#include "platform/SceneObject.h"

class Animator;
class Image;
class Label;

// The performance: the streamer acts the day out, the outcome is revealed,
// then each gain is shown one by one.
class MiniManager : public BehaviourOf<MiniManager> {
public:
    Ref<Image> image;
    Ref<SceneObject> rect;
    Vec3 iconpos{};
    Ref<SceneObject> power;
    Ref<SceneObject> icons;
    Ref<Animator> body;
    Ref<Animator> icon;
    Ref<Animator> fukidashi;
    Ref<SceneObject> cartridge;
    Ref<Label> value;
    Ref<Label> valuePower;

    Seq SetPlay();
    Seq WaitTouch(int type, int value);
    static Seq WaitPress();

protected:
    void OnCreate() override;
    void OnAfterFrame() override;
};
