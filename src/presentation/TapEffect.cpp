/*
 * On each press, copies the burst template into the container at the pointer's place, plays it and
 * has it destroyed after two seconds.
 */
#include "presentation/TapEffect.h"

#include "platform/Input.h"
#include "platform/Ui.h"
#include "platform/World.h"

void TapEffect::OnFrame() {
    if (!Input::pointerDown) return;
    // The pointer in the viewport's 0..1 units: the canvas fills the camera's picture.
    Vec2 canvas = SceneObject::CanvasPlacement().size;
    float vx = Input::pointer.x / canvas.x;
    float vy = Input::pointer.y / canvas.y;
    SceneObject* container = &*parent;
    Vec2 size = container->Size();
    SceneObject* burst = World::main().Instantiate(&*effect, container);
    // Positions count from the container's centre: at `vx` 0.75 and a width of 400, x is 300 - 200
    // = 100.
    burst->rect.anchoredPosition = {vx * size.x - size.x / 2, vy * size.y - size.y / 2};
    burst->SetActive(true);
    World::main().Destroy(burst, 2);
    if (ParticleBurst* p = burst->GetInChildren<ParticleBurst>()) p->Play();
}
