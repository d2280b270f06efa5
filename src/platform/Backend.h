#pragma once
#include <string>

#include "platform/RendererKind.h"

// What a window is opened with.
struct WindowSettings {
    int width = 450, height = 800;  // in pixels
    RendererKind renderer = RendererKind::Auto;
    std::string soundRecording;  // write the mix to this file (tests listen to it)
};

// Where the frames go: a window, or nothing (headless). The same scenes and
// code run on both.
class Backend {
public:
    virtual ~Backend() = default;
    // Reads the window's events into Input. False when the player closed the window.
    virtual bool PollEvents() = 0;
    // Draws the scene tree and shows it.
    virtual void Present() = 0;
    // The real time of the frame about to run, in seconds.
    virtual float FrameTime() = 0;
    // Writes a PNG of the last picture; false where there is no picture.
    virtual bool Screenshot(const std::string&) { return false; }
    virtual bool headless() const { return true; }
};

// No window, no audio device, a fixed frame time, as fast as the machine allows.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(float frameTime = 1.0f / 60) : frameTime_(frameTime) {}
    bool PollEvents() override { return true; }
    void Present() override {}
    float FrameTime() override { return frameTime_; }

private:
    float frameTime_;
};
