#pragma once

// Frame clocks. Game time is scaled by timeScale; real time is not.
struct Time {
    static inline float deltaTime = 0;          // scaled frame time, seconds
    static inline float unscaledDeltaTime = 0;  // real frame time, seconds
    static inline float timeScale = 1;
    static inline double time = 0;              // game time since start
    static inline double realtime = 0;          // real time since start
    static inline long long frameCount = 0;

    static void Advance(float realDt) {
        unscaledDeltaTime = realDt;
        deltaTime = realDt * timeScale;
        time += deltaTime;
        realtime += realDt;
        ++frameCount;
    }
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        timeScale = 1;
        time = realtime = 0;
        frameCount = 0;
    }
};
