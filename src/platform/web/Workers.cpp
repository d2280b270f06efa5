#include "platform/sdl/Workers.h"

// The page is served without cross-origin isolation, so there are no threads.
unsigned BackgroundThreads() { return 0; }
