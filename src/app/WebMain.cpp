// The game in a browser page. The page (tools/web/page) mounts the player's
// storage before main runs and passes the game's options from the address's
// fragment; each animation frame then runs one frame of the game.
#include <emscripten.h>
#include <sqlite3.h>

#include <iostream>
#include <memory>

#include "app/App.h"
#include "data/ContentCheck.h"
#include "presentation/GameEntry.h"
#include "ads/LocalAdClient.h"
#include "app/Options.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/web/WebBackend.h"

namespace {
struct WebProgram {
    Options options;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<ProgramLoop> loop;
};
WebProgram* gProgram = nullptr;

// Tells the page how the game ended (tests and bots wait for it).
void Ended(int code) {
    emscripten_cancel_main_loop();
    gProgram->loop.reset();  // the store closes and is copied to the browser's storage
    gProgram->backend.reset();
    EM_ASM({ if (Module.sdEnded) Module.sdEnded($0); }, code);
}

// Headless runs (bots, tests) play as many frames as fit in a slice of time
// and hand the page back to the browser between slices. The clock is a call
// out to the page: it is read every few frames, not after each one.
constexpr double kSliceMs = 12.0;
constexpr int kFramesPerClockRead = 8;

void Frame(void*) {
    WebProgram& p = *gProgram;
    if (!p.options.headless) {
        if (!p.loop->Step()) Ended(p.loop->code());
        return;
    }
    const double end = emscripten_get_now() + kSliceMs;
    do {
        for (int i = 0; i < kFramesPerClockRead; ++i)
            if (!p.loop->Step()) return Ended(p.loop->code());
    } while (emscripten_get_now() < end);
}

void ShowProblem(const std::string& text) {
    std::cerr << "streamer-days: " << text << "\n";
    EM_ASM({ if (Module.sdProblem) Module.sdProblem(UTF8ToString($0)); }, text.c_str());
}
}  // namespace

extern "C" {
// The page is being hidden or closed: a phone may end it without another word.
EMSCRIPTEN_KEEPALIVE void sd_flush() { KeyValueStore::main().Flush(); }
// Where the object at `path` can be tapped, as a canvas point (x, y up from the
// bottom-left) in out[0..1]; false while nothing there takes a tap. For test
// pilots that tap the page as a finger would.
EMSCRIPTEN_KEEPALIVE int sd_locate(const char* path, float* out) {
    SceneObject* o = World::main().Find(path);
    if (!EventSystem::Reaches(o)) return 0;
    Vec2 c = o->WorldRect().Center();
    out[0] = c.x;
    out[1] = c.y;
    return 1;
}
// Whether the object at `path` is active.
EMSCRIPTEN_KEEPALIVE int sd_active(const char* path) {
    SceneObject* o = World::main().Find(path);
    return o && o->activeInHierarchy() ? 1 : 0;
}
// The game's state as JSON, as --dump-state prints it at the end of a run.
EMSCRIPTEN_KEEPALIVE const char* sd_state() {
    static std::string json;
    json = DumpStateJson();
    return json.c_str();
}
// The browser's storage failed to keep a save (private mode, a full quota).
EMSCRIPTEN_KEEPALIVE void sd_storage_failed() {
    KeyValueStore::main().Refuse("the browser does not keep this page's data");
}
}

int main(int argc, char** argv) {
    static WebProgram program;
    gProgram = &program;
    Options& o = program.options;
    std::string error;
    if (!Options::Parse(argc, argv, o, error)) {
        ShowProblem(error);
        return 2;
    }
    o.dataDir = "/save";
    // The save is copied to IndexedDB file by file, at moments SQLite does not
    // choose: it must be whole in its one file after every commit. Without
    // shared memory (the "unix-none" files) SQLite keeps a rollback journal,
    // gone at the end of each commit, instead of a write-ahead log beside it.
    if (sqlite3_vfs* whole = sqlite3_vfs_find("unix-none")) sqlite3_vfs_register(whole, 1);
    if (!PrepareProgram(o, error)) {
        ShowProblem(error);
        return 2;
    }
    if (!EM_ASM_INT({ return Module.sdStorageOk ? 1 : 0; })) {
        Log::Error("the browser refuses this page's storage: the game runs on, but nothing will be saved");
        sd_storage_failed();
    }
    KeyValueStore::SetWrittenHook([] { EM_ASM({ if (Module.sdSync) Module.sdSync(); }); });
    if (o.dumpSave) {
        std::cout << DumpSaveJson() << std::endl;
        EM_ASM({ if (Module.sdEnded) Module.sdEnded(0); });
        return 0;
    }
    if (CheckContent() != 0) {
        ShowProblem("the game's content files are damaged or missing (the console names them); reload the page");
        return 1;
    }
    if (o.headless) {
        program.backend = std::make_unique<HeadlessBackend>(o.fast ? 0.1f : 1.0f / 60);
    } else {
        program.backend = CreateWebBackend({o.width, o.height, o.renderer}, error);
        if (!program.backend) {
            ShowProblem(error);
            return 1;
        }
        // A person closes the advert card; bots let it close by itself.
        if (o.autoplay.empty())
            if (LocalAdClient* ads = dynamic_cast<LocalAdClient*>(&AdClient::main())) ads->settings().autoClose = false;
    }
    program.loop = std::make_unique<ProgramLoop>(o, *program.backend);
    if (!program.loop->Start()) {
        ShowProblem("the game could not start");
        return program.loop->code();
    }
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
    // Headless frames do not wait for the display.
    if (o.headless) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
}
