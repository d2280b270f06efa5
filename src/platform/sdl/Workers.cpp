#include "platform/sdl/Workers.h"

#include <algorithm>
#include <thread>

// A few threads, leaving a core to the game.
unsigned BackgroundThreads() { return std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1; }
