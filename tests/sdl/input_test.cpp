#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/sdl/SdlInput.h"

namespace {
// A 540 x 1200 pixel window (a tall phone): the canvas is 540 x 960 at 1.5
// pixels per unit, with 120-pixel bars above and below. Mouse coordinates are
// in window units of two pixels each (a high-density screen).
class InputTest : public testing::Test {
protected:
    void SetUp() override {
        Input::BeginFrame();
        Input::pointerHeld = Input::pointerPresent = false;
        Input::pointer = {};
        in.SetView(CanvasView::ForOutput(540, 1200), 2, 2);
    }
    void TearDown() override { in.Reset(); }

    SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        return e;
    }
    SDL_Event Finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = fx;
        e.tfinger.y = fy;
        return e;
    }
    SDL_Event Key(SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        return e;
    }
    InputTranslator in;
};

void ExpectPointer(Vec2 want) {
    EXPECT_NEAR(Input::pointer.x, want.x, 0.01);
    EXPECT_NEAR(Input::pointer.y, want.y, 0.01);
}
}  // namespace

TEST_F(InputTest, MouseClickInCanvasUnits) {
    // Window (135, 60) is pixel (270, 120): the canvas's top edge at its middle.
    in.Handle(Mouse(SDL_MOUSEMOTION, 135, 60));
    EXPECT_TRUE(Input::pointerPresent);
    ExpectPointer({180, 640});
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 0, 540));  // pixel (0, 1080): bottom-left corner
    EXPECT_TRUE(Input::pressBegan && Input::pointerDown && Input::pointerHeld);
    ExpectPointer({0, 0});
    Input::BeginFrame();
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 270, 300));  // pixel (540, 600): right edge, 320 units up
    EXPECT_TRUE(Input::pointerUp);
    EXPECT_FALSE(Input::pointerHeld || Input::pointerDown || Input::pressBegan);
    ExpectPointer({360, 320});

    // Other buttons are presses but do not move the pointer.
    Input::BeginFrame();
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(Input::pressBegan);
    EXPECT_FALSE(Input::pointerDown);
    ExpectPointer({360, 320});

    // Leaving the window: the pointer is gone.
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    in.Handle(leave);
    EXPECT_FALSE(Input::pointerPresent);
}

TEST_F(InputTest, FirstFingerIsThePointerAndTouchMouseEventsAreIgnored) {
    in.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));  // pixel (270, 600): the canvas's centre
    EXPECT_TRUE(Input::pointerDown && Input::pointerHeld && Input::pointerPresent);
    ExpectPointer({180, 320});
    // SDL's mouse copy of the same touch changes nothing.
    Input::BeginFrame();
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    in.Handle(Mouse(SDL_MOUSEMOTION, 0, 0, 0, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(Input::pressBegan || Input::pointerDown);
    ExpectPointer({180, 320});
    // A second finger presses but does not take the pointer.
    in.Handle(Finger(SDL_FINGERDOWN, 8, 0, 0));
    in.Handle(Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
    EXPECT_TRUE(Input::pressBegan);
    EXPECT_FALSE(Input::pointerDown);
    ExpectPointer({180, 320});
    in.Handle(Finger(SDL_FINGERUP, 8, 0, 0));
    EXPECT_FALSE(Input::pointerUp);
    in.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.1f));  // pixel y 120: the canvas's top
    ExpectPointer({180, 640});
    in.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.1f));
    EXPECT_TRUE(Input::pointerUp);
    EXPECT_FALSE(Input::pointerHeld || Input::pointerPresent);
}

TEST_F(InputTest, KeysWheelAndWindowActions) {
    struct Case {
        SDL_Event e;
        bool press, back;
        InputTranslator::Action action;
    } cases[] = {
        {Key(SDLK_SPACE), true, false, InputTranslator::Action::None},
        {Key(SDLK_SPACE, true), false, false, InputTranslator::Action::None},  // a key repeat is no press
        {Key(SDLK_ESCAPE), true, true, InputTranslator::Action::None},
        {Key(SDLK_AC_BACK), true, true, InputTranslator::Action::None},
        {Key(SDLK_F11), false, false, InputTranslator::Action::ToggleFullscreen},
    };
    for (auto& c : cases) {
        Input::BeginFrame();
        EXPECT_EQ(in.Handle(c.e), c.action);
        EXPECT_EQ(Input::pressBegan, c.press) << c.e.key.keysym.sym;
        EXPECT_EQ(Input::backPressed, c.back) << c.e.key.keysym.sym;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(in.Handle(quit), InputTranslator::Action::Quit);

    Input::BeginFrame();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    in.Handle(wheel);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.preciseY = 0.5f;
    in.Handle(wheel);
    EXPECT_FLOAT_EQ(Input::wheel, 1.0f);
}
