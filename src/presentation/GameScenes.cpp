/*
 * Registers a lone Boot scene with a bare Canvas root and answers the state, save and content
 * queries with fixed results.
 */
#include "app/GameHooks.h"
#include "platform/World.h"

void RegisterGameScenes(const Options&) {
    World::main().RegisterScene("Boot", [](World& w) { w.CreateRoot("Canvas"); });
}
std::string DumpStateJson() { return "{}"; }
std::string DumpSaveJson() { return "{}"; }
int CheckContent() { return 0; }
