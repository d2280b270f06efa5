#include "platform/sdl/SdlBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/Audio.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWindow.h"

namespace {
std::string NoDisplay(const std::string& why) {
    return "no display could be opened (" + why +
           "); run with --headless to play without a window, or under a virtual display: "
           "xvfb-run -a streamer-days";
}

// The phone sends the game to the background (or ends it) without asking:
// the player's data reaches the disk now.
int SDLCALL LifecycleFilter(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_TERMINATING:
            KeyValueStore::main().Flush();
            break;
        default:
            break;
    }
    return 1;
}
}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(const WindowSettings& settings, std::string& error) {
#if defined(__GLIBC__)
    // Pictures are large blocks made and freed all the time: each gets a mapping
    // of its own, given back when it is freed, rather than raising the heap for
    // good; and the rasterising threads share two arenas rather than keep one each.
    // The bound lies a little over 64 KB: the software OpenGL driver takes and
    // frees blocks of 64 KB several times a frame, and a mapping each cost the
    // GPU renderer a fifth of its frame in page faults.
    mallopt(M_MMAP_THRESHOLD, 72 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = NoDisplay(SDL_GetError());
        return nullptr;
    }
    // Without X11 or Wayland SDL falls back to drivers that show nothing; only
    // take those when asked for by name (SDL_VIDEODRIVER).
    auto showsNothing = [] {
        const char* d = SDL_GetCurrentVideoDriver();
        return d && (SDL_strcmp(d, "offscreen") == 0 || SDL_strcmp(d, "dummy") == 0 || SDL_strcmp(d, "evdev") == 0);
    };
    if (!SDL_getenv("SDL_VIDEODRIVER") && showsNothing()) {
        std::string why = std::string("no X11 or Wayland display; SDL found only its \"") + SDL_GetCurrentVideoDriver() +
                          "\" video driver";
        // An X server that is there but busy (a virtual display on a loaded
        // machine) can refuse a first connection: ask it by name again.
        for (int attempt = 0; attempt < 3 && SDL_getenv("DISPLAY") && showsNothing(); ++attempt) {
            SDL_VideoQuit();
            if (SDL_VideoInit("x11") != 0) {
                why = std::string("the X display ") + SDL_getenv("DISPLAY") + " refused the window (" + SDL_GetError() + ")";
                SDL_Delay(50);
            }
        }
        if (!SDL_GetCurrentVideoDriver() || showsNothing()) {
            error = NoDisplay(why);
            SDL_Quit();
            return nullptr;
        }
        Log::Warning("the X display answered at a second try");
    }
    return OpenSdlWindow(settings, error);
}

std::unique_ptr<Backend> OpenSdlWindow(const WindowSettings& settings, std::string& error) {
    JapaneseFonts fonts;
    if (!FindJapaneseFonts(fonts, error)) {
        SDL_Quit();
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("Streamer Days", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                          settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = NoDisplay(SDL_GetError());
        SDL_Quit();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    SDL_StopTextInput();  // the game takes no typed text: keys stay keys, no input method window
    SDL_Renderer* renderer = CreateWindowRenderer(window, settings.renderer);
    if (!renderer) {
        error = NoDisplay(std::string("no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    IMG_Init(IMG_INIT_PNG);

    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    Log::Write("window " + std::to_string(pw) + "x" + std::to_string(ph) + " pixels, renderer " + info.name + " (" +
               RendererKindName(settings.renderer) + " asked)" + ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : ""));

    // Sound: SDL_mixer when there is a sound card (or a recording was asked for);
    // otherwise the silent device stays, and its players keep their state and timing.
    std::string why;
    std::shared_ptr<MixerSession> audio = MixerSession::Open({false, settings.soundRecording}, why);
    if (audio)
        AudioDevice::Set(MakeMixerDevice(audio));
    else if (!settings.soundRecording.empty())
        Log::Error("the sound cannot be recorded: " + why);
    else
        Log::Write("no sound: " + why);

    Platform::SetUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    SDL_SetEventFilter(LifecycleFilter, nullptr);
    return std::make_unique<SdlWindow>(window, renderer, std::move(fonts), std::move(audio));
}
