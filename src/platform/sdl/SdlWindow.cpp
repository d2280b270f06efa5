#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/World.h"
#include "platform/sdl/SdlAudio.h"

namespace {
double Seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// While the last picture can stay on screen, a frame spends up to this long
// making small sprites and texts on the spot; the rest is left to the
// background threads and the frames after.
constexpr double kMakeBudget = 0.008;
constexpr double kUploadBudgetMs = 4;  // textures of background rasters, after each present
// A text not drawn (a hidden panel's) is rendered after a picture shown on time
// while this much of the frame's period is still free.
constexpr double kPrepareSlack = 0.010;
constexpr int kMaxHeldFrames = 30;     // frames a new picture may wait for its sprites
constexpr double kLongestGap = 0.030;  // between two pictures, as far as making allows
constexpr double kDecodeBudget = 0.004;  // seconds of sound decoding a frame, where no thread does it
}  // namespace

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer, JapaneseFonts fonts, std::shared_ptr<MixerSession> audio)
    : window_(window),
      renderer_(renderer),
      scene_(std::make_unique<SceneRenderer>(renderer, std::move(fonts))),
      audio_(std::move(audio)) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) vsyncAsked_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate >= 24)
        period_ = 1.0 / mode.refresh_rate;
    UpdateView();
    Platform::SetCoveredReady([this] { return scene_->CoveredReady(); });
    input_.SetMouseInside((SDL_GetWindowFlags(window_) & SDL_WINDOW_MOUSE_FOCUS) != 0);
}

SdlWindow::~SdlWindow() {
    SDL_SetEventFilter(nullptr, nullptr);
    // What holds the memory: the sprites' textures (and how many rasters were made for
    // them: a budget too small for what a day shows makes them again), the shapes, the texts' pictures
    // (each at its own most, which may come at different moments), the decoded sound.
    if (firstShown_) {
        auto mb = [](size_t bytes) {
            char b[32];
            std::snprintf(b, sizeof b, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
            return std::string(b);
        };
        Log::Write("window: " + stats_.Summary() + ", at most: sprite textures " + mb(scene_->sprites().peakBytes()) +
                   " (" + std::to_string(scene_->sprites().rasterised()) + " rasters made), shapes " + mb(scene_->shapes().peakBytes()) + ", text pictures " +
                   mb(scene_->text().peakBytes()) + " (" + mb(scene_->text().bytes()) + " at the end), decoded sound " +
                   mb(audio_ ? audio_->decodedBytes() : 0));
    }
    Platform::SetUrlOpener(nullptr);
    Platform::SetCoveredReady(nullptr);
    AudioDevice::Set(std::make_unique<AudioDevice>());
    if (audio_) audio_->Close();
    scene_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    ReleaseFontLookup();
}

void SdlWindow::UpdateView() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (pw <= 0 || ph <= 0) return;
    view_ = CanvasView::ForOutput(pw, ph);
    float ppuX = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
    float ppuY = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1;
    input_.SetView(view_, ppuX, ppuY);
    Platform::screenWidth = pw;
    Platform::screenHeight = ph;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(window_)), &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) ddpi = 96;
    Platform::dpi = ddpi * ppuX;
}

void SdlWindow::ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlWindow::PollEvents() {
    pollStart_ = Seconds();
    UpdateView();
    bool keep = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateView();
        // The picture kept from the last frame may be gone: the next is drawn whole.
        if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED))
            scene_->Invalidate();
        switch (input_.Handle(e)) {
            case InputTranslator::Action::Quit: keep = false; break;
            case InputTranslator::Action::ToggleFullscreen: ToggleFullscreen(); break;
            case InputTranslator::Action::None: break;
        }
    }
    if (audio_) {
        audio_->Work(kDecodeBudget);
        audio_->FlushNotes();
    }
    return keep;
}

float SdlWindow::FrameTime() {
    double now = Seconds();
    double dt = lastFrameTime_ > 0 ? now - lastFrameTime_ : period_;
    if (firstShown_ && lastFrameTime_ > 0) stats_.Frame(lastWork_ * 1000);
    lastFrameTime_ = frameStart_ = now;
    if (pollStart_ > 0) steps_.events += now - pollStart_;
    return static_cast<float>(std::clamp(dt, 0.0, 0.1));
}

void SdlWindow::Present() {
    double start = frameStart_ > 0 ? frameStart_ : Seconds();
    double drawStart = Seconds();
    size_t textsBefore = scene_->text().renders();
    steps_.frame += drawStart - start;
    ++steps_.frames;
    // A picture still missing sprites or texts (a scene just loaded) is not
    // shown: the screen keeps the last one for a few frames while they come,
    // and then shows what is ready. Only the very first picture waits for all.
    bool mayHold = firstShown_ && heldFrames_ < kMaxHeldFrames;
    // Rather than keep the last picture a frame longer (a gap the eye sees),
    // the time left before the next picture is due may go to making what it
    // lacks, waiting for the threads too, in the one drawing.
    double budget = SceneRenderer::kComplete;
    if (firstShown_) budget = std::max(kMakeBudget, lastPresented_ + kLongestGap - drawStart);
    bool complete = scene_->Draw(view_, frame_, budget, firstShown_ && lastPresented_ > 0);
    bool hold = !complete && mayHold;
    double beforePresent = Seconds();
    steps_.drawing += beforePresent - drawStart;
    steps_.making += scene_->makingSeconds();
    steps_.textsMade += scene_->text().renders() - textsBefore;
    if (hold) {
        ++heldFrames_;
    } else {
        SDL_RenderPresent(renderer_);
        heldFrames_ = 0;
    }
    double presented = Seconds();
    steps_.presenting += presented - beforePresent;
    if (!hold) {
        if (lastPresented_ > 0) {
            double interval = (presented - lastPresented_) * 1000;
            stats_.Presented(interval);
            if (interval > FrameStats::kSlowIntervalMs) NoteLate(interval);
        }
        lastPresented_ = presented;
        steps_ = {};
    }
    ++frame_;
    if (!firstShown_) {
        firstShown_ = true;
        stats_.FirstFrame();
        char buf[64];
        std::snprintf(buf, sizeof buf, "first frame %.0f ms", stats_.firstFrameMs());
        Log::Write(buf);
    }
    double uploadStart = Seconds();
    scene_->Upload(kUploadBudgetMs);
    double textsStart = Seconds();
    steps_.uploads += textsStart - uploadStart;
    if (!hold) {
        double left = period_ - (Seconds() - start);
        if (left > kPrepareSlack) scene_->PrepareTexts();
    }
    steps_.texts += Seconds() - textsStart;
    // The frame's own work: everything since it began but the wait for the display.
    lastWork_ = Seconds() - start - (presented - beforePresent);
    Pace(presented - beforePresent, hold);
}

void SdlWindow::Pace(double presentSeconds, bool held) {
    // When presenting waits for the display, it sets the pace; otherwise
    // (no vsync, as under Xvfb) sleep to the refresh rate.
    presentAverage_ = presentAverage_ == 0 ? presentSeconds : presentAverage_ * 0.9 + presentSeconds * 0.1;
    double now = Seconds();
    struct Waited {
        double from;
        double& into;
        ~Waited() { into += Seconds() - from; }
    } waited{now, steps_.waiting};
    if (vsyncAsked_ && presentAverage_ > 0.3 * period_) {
        deadline_ = now;
        return;
    }
    deadline_ = deadline_ > 0 ? deadline_ + period_ : now + period_;
    // Fell behind: do not rush to catch up. A picture held back is late
    // already: the next frame, which may complete it, starts at once.
    if (deadline_ < now - period_ || held) deadline_ = now;
    double wait = deadline_ - now;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
}

void SdlWindow::NoteLate(double intervalMs) {
    const Steps& s = steps_;
    char buf[360];
    std::snprintf(buf, sizeof buf,
                  "window: picture %lld late, %.1f ms after the last, %d frames: events %.1f ms, frame %.1f, drawing "
                  "%.1f (of it making %.1f, %zu texts), presenting %.1f, uploads %.1f, texts ahead %.1f, waiting %.1f; "
                  "scene %s",
                  frame_, intervalMs, s.frames, s.events * 1000, s.frame * 1000, s.drawing * 1000, s.making * 1000,
                  s.textsMade,
                  s.presenting * 1000, s.uploads * 1000, s.texts * 1000, s.waiting * 1000,
                  World::main().sceneName().c_str());
    Log::Write(buf);
}

bool SdlWindow::Screenshot(const std::string& file) {
    // The picture is drawn again, whole (the presented buffer is gone), and read back.
    scene_->Invalidate();
    scene_->Draw(view_, frame_ > 0 ? frame_ - 1 : 0, SceneRenderer::kComplete);
    int w = view_.pixelW, h = view_.pixelH;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (ok) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;  // the window has no transparency
        }
        ok = IMG_SavePNG(s, file.c_str()) == 0;
    }
    if (!ok) Log::Warning("cannot write the screenshot " + file + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}
