/*
 * Turns SDL events into the pointer, wheel and press state in Input, and returns an Action only
 * for quitting and toggling fullscreen, which are left to the caller. Mouse and touch share one
 * pointer: whichever pressed first keeps it until its release. Positions reach the canvas through
 * the view last given to SetView. The flags for a press, a release and the back key are only
 * raised here, not cleared.
 */
#include "platform/sdl/SdlInput.h"

#include "platform/Input.h"

void InputTranslator::SetView(const CanvasView& view, float pixelsPerUnitX, float pixelsPerUnitY) {
    view_ = view;
    // A ratio of zero or less becomes 1, so window units then count as pixels.
    ppuX_ = pixelsPerUnitX > 0 ? pixelsPerUnitX : 1;
    ppuY_ = pixelsPerUnitY > 0 ? pixelsPerUnitY : 1;
}

// With 2 pixels per unit, a mouse at (100, 50) is pixel (200, 100) before the view maps it.
Vec2 InputTranslator::FromWindow(float x, float y) const { return view_.ToCanvas(x * ppuX_, y * ppuY_); }

// SDL gives touches as fractions of the window, so they scale by the view's pixel size: 0.5 across
// 1080 pixels is 540.
Vec2 InputTranslator::FromFinger(float fx, float fy) const {
    return view_.ToCanvas(fx * static_cast<float>(view_.pixelW), fy * static_cast<float>(view_.pixelH));
}

void InputTranslator::SetMouseInside(bool inside) {
    mouseInside_ = inside;
    // A held button keeps the pointer present outside the window, so a drag can leave it and
    // return.
    if (!fingerDown_) Input::pointerPresent = inside || mouseHeld_;
}

// Ends a press without raising pointerUp; the late release is then ignored.
void InputTranslator::Reset() {
    fingerDown_ = mouseHeld_ = mouseInside_ = false;
    Input::pointerHeld = Input::pointerPresent = false;
}

InputTranslator::Action InputTranslator::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return Action::Quit;

        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) return Action::ToggleFullscreen;
            Input::pressBegan = true;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Input::backPressed = true;
            break;

        // The mouse; the events SDL makes up from touches are left to the finger events.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
            Input::pointer = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            mouseInside_ = true;
            Input::pointerPresent = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            Input::pressBegan = true;
            if (e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
            Input::pointer = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            Input::pointerDown = Input::pointerHeld = Input::pointerPresent = true;
            mouseHeld_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            // A button pressed during a touch never set mouseHeld_, so its release raises no
            // pointerUp.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
            Input::pointer = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            Input::pointerUp = true;
            Input::pointerHeld = false;
            mouseHeld_ = false;
            Input::pointerPresent = mouseInside_;
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float y = e.wheel.preciseY;
            // Flipped scrolling reverses the sign; undoing it gives both settings one direction.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            Input::wheel += y;
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_ENTER) SetMouseInside(true);
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) SetMouseInside(false);
            break;

        // The first finger is the pointer; other fingers only count as presses.
        case SDL_FINGERDOWN:
            Input::pressBegan = true;
            if (fingerDown_ || mouseHeld_) break;
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            Input::pointer = FromFinger(e.tfinger.x, e.tfinger.y);
            Input::pointerDown = Input::pointerHeld = Input::pointerPresent = true;
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && e.tfinger.fingerId == finger_) Input::pointer = FromFinger(e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERUP:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            fingerDown_ = false;
            Input::pointer = FromFinger(e.tfinger.x, e.tfinger.y);
            Input::pointerUp = true;
            Input::pointerHeld = false;
            // A lifted finger hovers nowhere, so the pointer is absent until the mouse moves,
            // enters or presses, or a finger lands.
            Input::pointerPresent = false;
            break;
        default:
            break;
    }
    return Action::None;
}
