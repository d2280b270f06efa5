#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/sdl/CanvasView.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlInput.h"

class MixerSession;

// The window backend: events in, the scene drawn and shown at the display's
// pace, screenshots. Owns the window, the renderer and the sound session.
class SdlWindow final : public Backend {
public:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer, JapaneseFonts fonts, std::shared_ptr<MixerSession> audio);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool PollEvents() override;
    void Present() override;
    float FrameTime() override;
    bool Screenshot(const std::string& file) override;
    bool headless() const override { return false; }

    const CanvasView& view() const { return view_; }
    SDL_Window* window() const { return window_; }
    const FrameStats& stats() const { return stats_; }
    SceneRenderer& scene() { return *scene_; }

private:
    void UpdateView();
    void Pace(double presentSeconds, bool held);
    // Logs what the time since the last picture went to, when it was too long.
    void NoteLate(double intervalMs);
    void ToggleFullscreen();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::unique_ptr<SceneRenderer> scene_;
    std::shared_ptr<MixerSession> audio_;
    InputTranslator input_;
    CanvasView view_;
    FrameStats stats_;
    long long frame_ = 0;
    double period_ = 1.0 / 60;      // the display's refresh
    bool vsyncAsked_ = false;
    double presentAverage_ = 0;     // how long presenting blocks, on average
    double deadline_ = 0;
    double lastFrameTime_ = 0, frameStart_ = 0, lastWork_ = 0;
    double lastPresented_ = 0;      // when the last picture was shown
    bool firstShown_ = false;
    int heldFrames_ = 0;
    // Seconds spent in each step of the frames since the last picture (held frames too).
    struct Steps {
        double events = 0, frame = 0, drawing = 0, making = 0, presenting = 0, uploads = 0, texts = 0, waiting = 0;
        size_t textsMade = 0;
        int frames = 0;
    } steps_;
    double pollStart_ = 0;
};
