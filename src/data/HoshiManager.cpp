/*
 * Clears parent and refills it with five copies: the first num from hoshiIN, the rest from
 * hoshiOUT.
 */
#include "data/HoshiManager.h"

#include "platform/World.h"

void HoshiManager::Hoshi(int num) {
    World& w = World::main();
    SceneObject* row = &*parent;
    w.DestroyChildren(row);
    for (int i = 0; i < 5; ++i) {
        const SceneObject* star = i < num ? &*hoshiIN : &*hoshiOUT;
        if (SceneObject* copy = w.Instantiate(star, row)) copy->SetActive(true);
    }
}
