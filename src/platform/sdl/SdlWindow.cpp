#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Platform.h"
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
    input_.SetMouseInside((SDL_GetWindowFlags(window_) & SDL_WINDOW_MOUSE_FOCUS) != 0);
}

SdlWindow::~SdlWindow() {
    SDL_SetEventFilter(nullptr, nullptr);
    // What holds the memory: the sprites' textures, the shapes, the texts' pictures
    // (each at its own most, which may come at different moments), the decoded sound.
    if (firstShown_) {
        auto mb = [](size_t bytes) {
            char b[32];
            std::snprintf(b, sizeof b, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
            return std::string(b);
        };
        Log::Write("window: " + stats_.Summary() + ", at most: sprite textures " + mb(scene_->sprites().peakBytes()) +
                   ", shapes " + mb(scene_->shapes().peakBytes()) + ", text pictures " +
                   mb(scene_->text().peakBytes()) + " (" + mb(scene_->text().bytes()) + " at the end), decoded sound " +
                   mb(audio_ ? audio_->decodedBytes() : 0));
    }
    Platform::SetUrlOpener(nullptr);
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
    return static_cast<float>(std::clamp(dt, 0.0, 0.1));
}

void SdlWindow::Present() {
    double start = frameStart_ > 0 ? frameStart_ : Seconds();
    // A picture still missing sprites or texts (a scene just loaded) is not
    // shown: the screen keeps the last one for a few frames while they come,
    // and then shows what is ready. Only the very first picture waits for all.
    bool mayHold = firstShown_ && heldFrames_ < kMaxHeldFrames;
    bool complete = scene_->Draw(view_, frame_, firstShown_ ? kMakeBudget : SceneRenderer::kComplete);
    // Rather than keep the last picture a frame longer (a gap the eye sees),
    // the time left before the next picture is due goes to making the rest,
    // and the picture is drawn again.
    if (!complete && lastPresented_ > 0) {
        double left = lastPresented_ + kLongestGap - Seconds();
        if (left > 0.002) complete = scene_->Draw(view_, frame_, left, true);
    }
    bool hold = !complete && mayHold;
    double beforePresent = Seconds();
    if (hold) {
        ++heldFrames_;
    } else {
        SDL_RenderPresent(renderer_);
        heldFrames_ = 0;
    }
    double presented = Seconds();
    if (!hold) {
        if (lastPresented_ > 0) stats_.Presented((presented - lastPresented_) * 1000);
        lastPresented_ = presented;
    }
    ++frame_;
    if (!firstShown_) {
        firstShown_ = true;
        stats_.FirstFrame();
        char buf[64];
        std::snprintf(buf, sizeof buf, "first frame %.0f ms", stats_.firstFrameMs());
        Log::Write(buf);
    }
    scene_->Upload(kUploadBudgetMs);
    if (!hold) {
        double left = period_ - (Seconds() - start);
        if (left > kPrepareSlack) scene_->PrepareTexts();
    }
    // The frame's own work: everything since it began but the wait for the display.
    lastWork_ = Seconds() - start - (presented - beforePresent);
    Pace(presented - beforePresent);
}

void SdlWindow::Pace(double presentSeconds) {
    // When presenting waits for the display, it sets the pace; otherwise
    // (no vsync, as under Xvfb) sleep to the refresh rate.
    presentAverage_ = presentAverage_ == 0 ? presentSeconds : presentAverage_ * 0.9 + presentSeconds * 0.1;
    double now = Seconds();
    if (vsyncAsked_ && presentAverage_ > 0.3 * period_) {
        deadline_ = now;
        return;
    }
    deadline_ = deadline_ > 0 ? deadline_ + period_ : now + period_;
    if (deadline_ < now - period_) deadline_ = now;  // fell behind: do not rush to catch up
    double wait = deadline_ - now;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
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
