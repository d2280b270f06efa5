#pragma once
#include "platform/Geometry.h"

// Where the 360 x 640 canvas sits in the window's real pixels: scaled to fit,
// with bars above and below or at the sides. Canvas units have their origin
// at the bottom-left with y up; pixels start at the top-left with y down.
struct CanvasView {
    static constexpr float kCanvasW = 360, kCanvasH = 640;

    int pixelW = 0, pixelH = 0;    // the whole drawable area
    float x0 = 0, y0 = 0;          // the canvas's top-left corner in pixels
    float w = 0, h = 0;            // the canvas's size in pixels
    float scale = 1;               // pixels per canvas unit

    static CanvasView ForOutput(int pixelW, int pixelH);

    // A canvas rectangle as pixels (y down); a negative size stays negative
    // (mirrored objects), the caller flips.
    struct PixelRect {
        float x, y, w, h;
    };
    PixelRect ToPixels(const RectF& r) const { return {x0 + r.x * scale, y0 + h - (r.y + r.h) * scale, r.w * scale, r.h * scale}; }
    Vec2 ToPixels(Vec2 p) const { return {x0 + p.x * scale, y0 + h - p.y * scale}; }
    Vec2 ToCanvas(float px, float py) const { return {(px - x0) / scale, (y0 + h - py) / scale}; }
};
