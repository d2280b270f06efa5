#include "presentation/CameraAspect.h"

#include "platform/Platform.h"

RectF CameraAspect::calcAspect(float width, float height, float screenW, float screenH) {
    float a = (screenW / screenH) / (width / height);
    if (a < 1) return {0, (1 - a) * 0.5f, 1, a};
    return {(1 - 1 / a) * 0.5f, 0, 1 / a, 1};
}

RectF CameraAspect::calcAspect(float width, float height) {
    return calcAspect(width, height, static_cast<float>(Platform::screenWidth), static_cast<float>(Platform::screenHeight));
}
