#include <malloc.h>

#include <algorithm>
#include <iostream>

#include "ads/LocalAdClient.h"
#include "app/App.h"
#include "data/ContentCheck.h"
#include "presentation/GameEntry.h"
#include "app/Options.h"
#include "app/Simulate.h"
#include "data/ContentCheck.h"
#include "platform/Log.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/WindowLoader.h"

namespace {
// A headless run grows its heap a megabyte at a time and keeps what it frees at its top:
// malloc's own measures grow it 132 KB at a time and give the top back whenever 128 KB of it
// are free, and each growth, and each page taken again, costs the kernel's work (a page's
// first touch costs several microseconds on a virtual machine). A bot's whole career stays
// within the megabyte. A window's process keeps malloc's measures: its large pictures come
// and go.
void PrepareHeadlessHeap() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    mallopt(M_TOP_PAD, 1 << 20);
#endif
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!Options::Parse(argc, argv, o, error)) {
        std::cerr << "streamer-days: " << error << "\n\n" << Options::Usage();
        return 2;
    }
    if (o.help) {
        std::cout << Options::Usage();
        return 0;
    }
    if (o.version) {
        std::cout << "streamer-days " << Platform::Version() << "\n";
        return 0;
    }
    if (o.headless || o.checkContent) PrepareHeadlessHeap();
    // The simulation only starts workers: it opens no store and plays nothing itself.
    if (o.simulate > 0) return RunSimulation(o);
    if (!PrepareProgram(o, error)) {
        std::cerr << "streamer-days: " << error << "\n";
        return 2;
    }
    if (o.checkContent) return CheckContent() == 0 ? 0 : 1;
    if (o.dumpSave) {
        if (!KeyValueStore::main().isOpen()) {
            std::cerr << "streamer-days: the save cannot be read: " << KeyValueStore::main().lastError() << "\n";
            return 1;
        }
        std::cout << DumpSaveJson() << std::endl;
        return 0;
    }
    // The tables are checked as --check-content does before anything is played.
    const std::vector<ContentProblem> problems = FindContentProblems();
    const bool playable = std::none_of(problems.begin(), problems.end(), [](auto& p) { return p.stopsPlay; });
    if (playable) {
        for (const ContentProblem& p : problems) Log::Warning(p.text);
    } else if (o.headless) {
        std::cerr << "streamer-days: the game's tables cannot be played:\n";
        for (const ContentProblem& p : problems) std::cerr << "  " << p.text << "\n";
        return 1;
    }
    if (o.headless) {
        HeadlessBackend backend(o.fast ? 0.1f : 1.0f / 60);
        return RunProgram(o, backend);
    }
    auto window = OpenWindowBackend({o.width, o.height, o.renderer, o.soundRecording}, error);
    if (!window) {
        std::cerr << "streamer-days: " << error << "\n";
        return 1;
    }
    if (!playable) {
        // One screen that names the problems, until the window is closed; no bot plays it.
        Options shown = o;
        shown.autoplay.clear();
        int code = RunProgram(shown, *window, "Problems");
        return code != 0 ? code : 1;
    }
    // In a window a person closes the advert card; bots let it close by itself.
    if (o.autoplay.empty())
        if (LocalAdClient* ads = dynamic_cast<LocalAdClient*>(&AdClient::main())) ads->settings().autoClose = false;
    return RunProgram(o, *window);
}
