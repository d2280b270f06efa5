// The window the drawing tests look at: 540 x 960, drawn by the renderer the
// test names, polled once so that its size is known.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/sdl/SdlBackend.h"

inline void OpenTestWindow(const char* renderer, std::unique_ptr<Backend>& backend) {
    WindowSettings o;
    o.width = 540;
    o.height = 960;
    ASSERT_TRUE(ParseRendererKind(renderer, o.renderer)) << renderer;
    std::string error;
    backend = CreateSdlBackend(o, error);
    ASSERT_TRUE(backend) << error;
    ASSERT_TRUE(backend->PollEvents());
    ASSERT_EQ(Platform::screenWidth, 540);
    ASSERT_EQ(Platform::screenHeight, 960);
}
