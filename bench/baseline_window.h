#pragma once
// Shared by the two baseline programs of the window benchmark: the command
// line (FRAMES [RENDERER]), a 540 x 960 window with the renderer the game
// would take, and the frame loop with the game's own measures.
#include <SDL2/SDL.h>

#include <functional>

struct BaselineWindow {
    long frames = 600;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    // Reads the command line and opens the window (SDL_Init already done); on
    // failure prints why and returns the exit code, else 0.
    int Open(int argc, char** argv, const char* title);
    // Clears, calls `draw`, presents at the display's pace (sleeping to 60 Hz
    // where presenting does not wait) for `frames` frames; logs the first
    // frame's time and at the end the "window: ..." line the benchmark reads.
    void Run(const std::function<void()>& draw);
    ~BaselineWindow();
};
