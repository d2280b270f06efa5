#include "platform/Engine.h"

#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"

void InstallEngine() {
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
    Input::pointerPresent = Input::pointerHeld = false;
}
