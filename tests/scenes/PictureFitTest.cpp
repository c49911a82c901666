#include "GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Pictures that move inside their scenes must still fit them: a rippling picture must not
// pull away from the screen's edge.
namespace {

using engine::Vec2;

// The water shows through the level map at its top corners, where the river and the lake run
// off the left and right edges. The liquid wave shifts whole rows of the water picture sideways
// by up to three points; if the picture ended closer than that past the edge, the screen's
// edge column would show the black behind it on some frames.
TEST(LevelMap, TheRipplingWaterReachesBothEdgesOfTheScreenOnEveryFrame) {
    GameHarness game({.drawing = true});
    game.start("SelectionScene");
    // clang-format off
    const std::vector<Vec2> edgeWater = {
        {0.5f, 570}, {0.5f, 600}, {0.5f, 630},
        {959.5f, 450}, {959.5f, 465}, {959.5f, 478},
    };
    // clang-format on
    constexpr int kFramesInOneRipple = 108; // 1.8 s
    for (int frame = 0; frame < kFramesInOneRipple; frame += 2) {
        const auto pixels = game.pixelsAt(edgeWater);
        for (std::size_t i = 0; i < edgeWater.size(); ++i) {
            const auto [r, g, b, a] = pixels[i];
            EXPECT_TRUE(b >= 180 && g >= 140 && b >= r + 80)
                << "frame " << frame << " at (" << edgeWater[i].x << ", " << edgeWater[i].y << "): " << int{r} << ' '
                << int{g} << ' ' << int{b};
        }
        game.frames(2);
    }
}

// In the travel book scene the kid stands just left of dad, a little lower. His waving hand must
// keep off dad's glasses for the whole wave, at both frames of dad's eyes.
TEST(TravelSelectionScene, TheKidsWaveNeverCoversDadsGlasses) {
    GameHarness game;
    game.start("TravelSelectionScene");
    game.frames(1);
    engine::Node* hand = game.findByAsset("characters/kid/hand.png");
    engine::Node* glasses = game.findByAsset("characters/dad/lense.png");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(glasses, nullptr);
    constexpr int kFramesInOneWave = 120; // out over 1 s, back over 1 s
    float widest = 0;
    for (int frame = 0; frame <= kFramesInOneWave + 10; ++frame) {
        const engine::Rect handBox = hand->getWorldBoundingBox();
        const engine::Rect glassesBox = glasses->getWorldBoundingBox();
        EXPECT_FALSE(handBox.intersectsRect(glassesBox))
            << "frame " << frame << ", hand turned " << hand->getRotation() << " degrees: hand box top "
            << handBox.maxY() << " right " << handBox.maxX() << ", glasses box bottom " << glassesBox.minY() << " left "
            << glassesBox.minX();
        widest = std::max(widest, hand->getRotation());
        game.frames(1);
    }
    EXPECT_GT(widest, 14.0f) << "the wave was watched at its widest";
}

} // namespace
