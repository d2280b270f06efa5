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

// A tap as a finger makes it: down, with a press, in one frame; up in the next,
// at the same place; then off the screen. Scripts, bots and tests tap through it.
class Finger {
public:
    // Puts the finger down at a canvas point in this frame.
    void Tap(Vec2 at) {
        at_ = at;
        Input::pointer = at;
        Input::pointerPresent = Input::pointerDown = Input::pointerHeld = Input::pressBegan = true;
        phase_ = 2;
    }
    // A pointer over a point for this frame only (the mouse wheel is used this way).
    void Hover(Vec2 at) {
        at_ = at;
        Input::pointer = at;
        Input::pointerPresent = true;
        phase_ = 1;
    }
    // Call once a frame after Input::BeginFrame; true while a tap is still under way.
    bool Step() {
        if (phase_ == 0) return false;
        Input::pointer = at_;
        if (phase_ == 2) {
            Input::pointerUp = true;
            Input::pointerHeld = false;
            Input::pointerPresent = true;
        } else {
            Input::pointerPresent = false;
        }
        --phase_;
        return true;
    }
    bool busy() const { return phase_ > 0; }

private:
    Vec2 at_{};
    int phase_ = 0;
};

