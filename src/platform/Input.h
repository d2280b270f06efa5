#pragma once
#include "platform/Geometry.h"

// Per-frame input state, filled by the backend before the frame steps run.
// One touch at a time: the first finger (or the left mouse button) is the pointer.
struct Input {
    static inline bool pressBegan = false;    // any touch, mouse button or key began this frame
    static inline bool pointerDown = false;   // the primary pointer went down this frame
    static inline bool pointerUp = false;     // the primary pointer was released this frame
    static inline bool pointerHeld = false;
    static inline bool pointerPresent = false;  // a mouse over the window, or a finger on it
    static inline Vec2 pointer{};             // canvas units, origin bottom-left, y up
    static inline float wheel = 0;            // scroll amount this frame
    static inline bool backPressed = false;   // Escape / the back key

    static bool AnyPressBegan() { return pressBegan; }
    static void BeginFrame() {
        pressBegan = pointerDown = pointerUp = backPressed = false;
        wheel = 0;
    }
};
