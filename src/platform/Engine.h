#pragma once

// Wires the per-frame parts of the engine (event dispatch, tweens) into the
// world's frame. Safe to call more than once.
void InstallEngine();
// Destroys every object, tween and sequence (tests, the end of the program).
void ResetEngine();
