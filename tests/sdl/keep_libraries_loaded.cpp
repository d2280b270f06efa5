// SDL loads the GL and sound libraries when a window or device opens and
// unloads them when it quits. The small allocations they leave behind would
// then show up in the leak checker of the sanitizer build as coming from an
// unknown module; kept loaded, they carry their library's name, and
// lsan.supp skips them by that name.
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct KeepLoaded {
    KeepLoaded() {
        for (const char* lib : {"libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libEGL.so.1", "libEGL_mesa.so.0",
                                "libGLdispatch.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "libdbus-1.so.3"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} keepLoaded;
}  // namespace
