#pragma once
#include <SDL2/SDL.h>

#include "platform/sdl/CanvasView.h"

// Turns SDL's events into the game's Input: presses, the pointer (the left
// mouse button or the first finger) in canvas units, the wheel and the back key.
class InputTranslator {
public:
    enum class Action { None, Quit, ToggleFullscreen };

    // Where the canvas is, and how many real pixels a window unit (mouse coordinates) holds.
    void SetView(const CanvasView& view, float pixelsPerUnitX, float pixelsPerUnitY);
    // Finger coordinates are fractions of the window; these are its real pixels.
    Action Handle(const SDL_Event& e);
    // The mouse is over the window from the start (no enter event comes).
    void SetMouseInside(bool inside);
    void Reset();

private:
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromFinger(float fx, float fy) const;
    CanvasView view_ = CanvasView::ForOutput(360, 640);
    float ppuX_ = 1, ppuY_ = 1;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    bool mouseInside_ = false;
    bool mouseHeld_ = false;
};
