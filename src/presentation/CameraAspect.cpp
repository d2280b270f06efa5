/*
 * Works out the viewport through Letterbox, taking the current screen's size when the caller gives
 * none.
 */
#include "presentation/CameraAspect.h"

#include "platform/Platform.h"

RectF CameraAspect::calcAspect(float width, float height, float screenW, float screenH) {
    return Letterbox(width, height, screenW, screenH);
}

RectF CameraAspect::calcAspect(float width, float height) {
    return calcAspect(width, height, static_cast<float>(Platform::screenWidth), static_cast<float>(Platform::screenHeight));
}
