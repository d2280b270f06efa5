#pragma once
#include <string>

// Which renderer the window asks for: its own choice (auto), OpenGL (gpu) or
// SDL's software renderer. What auto means is decided by the window backend.
enum class RendererKind { Auto, Gpu, Software };

inline const char* RendererKindName(RendererKind k) {
    return k == RendererKind::Gpu ? "gpu" : k == RendererKind::Software ? "software" : "auto";
}

// Parses "auto", "gpu" or "software".
inline bool ParseRendererKind(const std::string& text, RendererKind& out) {
    for (RendererKind k : {RendererKind::Auto, RendererKind::Gpu, RendererKind::Software})
        if (text == RendererKindName(k)) {
            out = k;
            return true;
        }
    return false;
}
