#pragma once

// How many background threads the sprite rasteriser may start (the audio
// decoder starts one when this is not zero). Zero where the platform has no
// threads (the browser): the work is then done on the main thread, in slices
// within each frame's budget.
unsigned BackgroundThreads();
