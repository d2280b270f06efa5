#pragma once
#include <functional>

class Backend;

// Wires the per-frame parts of the engine (event dispatch, tweens) into the
// world's frame. Safe to call more than once.
void InstallEngine();
// Destroys every object, tween and sequence (tests, the end of the program).
void ResetEngine();

// One frame, as the program and every test harness run it: the frame's input starts
// empty and the backend reads its events into it; `feed` adds what a script, a bot or a
// test does this frame; the world runs the frame and the backend shows it. False, with
// no frame run, when the window was closed or `feed` asked to stop.
bool StepFrame(Backend& backend, const std::function<bool(float dt)>& feed = {});
// The same with no window and a fixed frame time.
bool StepFrame(float dt, const std::function<bool(float dt)>& feed = {});
