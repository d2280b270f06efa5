#include <gtest/gtest.h>

#include "presentation/CameraAspect.h"

// The picture keeps its aspect: bars above and below on tall screens, at the
// sides on wide ones, none when the screen has the wanted shape.
TEST(CameraAspect, LetterboxAndPillarbox) {
    struct Case {
        float aspectW, aspectH, screenW, screenH;
        RectF want;
    } cases[] = {
        {9, 16, 1080, 1920, {0, 0, 1, 1}},
        {9, 16, 1080, 2400, {0, 0.1f, 1, 0.8f}},
        {9, 16, 1536, 2048, {0.125f, 0, 0.75f, 1}},
        {16, 9, 1920, 1080, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        RectF r = CameraAspect::calcAspect(c.aspectW, c.aspectH, c.screenW, c.screenH);
        SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH << " at " << c.aspectW << ":" << c.aspectH);
        EXPECT_NEAR(r.x, c.want.x, 1e-5);
        EXPECT_NEAR(r.y, c.want.y, 1e-5);
        EXPECT_NEAR(r.w, c.want.w, 1e-5);
        EXPECT_NEAR(r.h, c.want.h, 1e-5);
    }
}
