// The game in a browser page. The page (tools/web/page) mounts the player's
// storage before main runs and passes the game's options from the address's
// fragment; each animation frame then runs one frame of the game.
#include <emscripten.h>

#include <iostream>
#include <memory>

#include "app/App.h"
#include "data/ContentCheck.h"
#include "presentation/GameEntry.h"
#include "ads/LocalAdClient.h"
#include "app/Options.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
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

void Frame(void*) {
    WebProgram& p = *gProgram;
    // Headless runs (bots, tests) play as many frames as fit in a slice of
    // time and hand the page back to the browser between slices.
    double end = emscripten_get_now() + (p.options.headless ? 12.0 : 0.0);
    do {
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
    if (!PrepareProgram(o, error)) {
        ShowProblem(error);
        return 2;
    }
    if (!EM_ASM_INT({ return Module.sdStorageOk ? 1 : 0; })) {
        Log::Error("the browser refuses this page's storage: the game runs on, but nothing will be saved");
        sd_storage_failed();
    }
    KeyValueStore::SetWrittenHook([] { EM_ASM({ if (Module.sdSync) Module.sdSync(); }); });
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
