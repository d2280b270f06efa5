/*
 * Runs a frame as input, then world, then picture, and sets up or clears the global state that
 * frames share.
 */
#include "platform/Engine.h"

#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"

void InstallEngine() {
    // Without this flag a second call would add both steps again.
    static bool done = false;
    if (done) return;
    done = true;
    World::main().AddInputStep([] { EventSystem::Dispatch(); });
    World::main().AddFrameStep([] { Tweens::Update(Time::deltaTime); });
}

void ResetEngine() {
    World::main().Reset();
    Tweens::Clear();
    Time::Reset();
    Input::BeginFrame();
    // BeginFrame leaves these two set, as a press can span frames.
    Input::pointerPresent = Input::pointerHeld = false;
    EventSystem::HoldStill(false);
}

bool StepFrame(Backend& backend, const std::function<bool(float)>& feed) {
    // Must come before PollEvents and feed, or it would wipe the presses they report.
    Input::BeginFrame();
    if (!backend.PollEvents()) return false;
    float dt = backend.FrameTime();
    EventSystem::HoldStill(true);
    if (feed && !feed(dt)) {
        EventSystem::HoldStill(false);  // no frame follows
        return false;
    }
    World::main().Frame(dt);
    backend.Present();
    Log::FlushIfDue();
    return true;
}

bool StepFrame(float dt, const std::function<bool(float)>& feed) {
    // Its PollEvents always returns true, so only feed can make this return false.
    HeadlessBackend backend(dt);
    return StepFrame(backend, feed);
}
