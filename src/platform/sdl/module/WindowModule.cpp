// The entry of the window module: the program opens this shared module only
// when it shows a window, so that a headless run loads no SDL library.
#include "platform/sdl/SdlBackend.h"

extern "C" __attribute__((visibility("default"))) Backend* StreamerOpenWindow(const WindowSettings* settings,
                                                                             std::string* error) {
    return CreateSdlBackend(*settings, *error).release();
}
