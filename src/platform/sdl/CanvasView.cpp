/*
 * Fits the canvas into the output's pixels, fixing the corner and scale its conversions use.
 */
#include "platform/sdl/CanvasView.h"

#include <algorithm>

#include "platform/Geometry.h"

CanvasView CanvasView::ForOutput(int pixelW, int pixelH) {
    CanvasView v;
    // At least 1: a zero size would give a zero scale, by which ToCanvas divides.
    v.pixelW = std::max(pixelW, 1);
    v.pixelH = std::max(pixelH, 1);
    RectF a = Letterbox(9, 16, static_cast<float>(v.pixelW), static_cast<float>(v.pixelH));
    v.x0 = a.x * v.pixelW;
    v.y0 = a.y * v.pixelH;
    v.w = a.w * v.pixelW;
    v.h = a.h * v.pixelH;
    v.scale = v.w / kCanvasW;
    return v;
}
