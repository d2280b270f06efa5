#pragma once
#include "platform/Geometry.h"
#include "platform/SceneObject.h"

// Keeps the picture at a fixed aspect ratio by letterboxing or pillarboxing.
class CameraAspect : public BehaviourOf<CameraAspect> {
public:
    float x_aspect = 16;
    float y_aspect = 9;

    // The viewport (x, y, w, h) in 0..1 screen units for a wanted width : height
    // on a screen of the given pixel size.
    static RectF calcAspect(float width, float height, float screenW, float screenH);
    // The same on the current screen (Platform::screenWidth/Height).
    static RectF calcAspect(float width, float height);
    // The viewport the window draws into; updated every frame.
    static inline RectF viewport{0, 0, 1, 1};

protected:
    void OnCreate() override { viewport = calcAspect(x_aspect, y_aspect); }
    void OnFrame() override { viewport = calcAspect(x_aspect, y_aspect); }
};
