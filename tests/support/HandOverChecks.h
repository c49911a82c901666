#pragma once

#include "GameHarness.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// The hand-over a finished level makes after the mark: one replace, to the next scene, through
// a 2 s fade, and the level's layer emptied for it.
inline void expectOneFadeTo(GameHarness& game, std::size_t mark, const std::string& nextClass,
                            const engine::Node& layer) {
    const auto replaces = game.eventsSince(mark, "replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0]["class"], nextClass);
    EXPECT_EQ(replaces[0]["transition"], "fade");
    EXPECT_EQ(replaces[0]["duration"], 2);
    EXPECT_TRUE(layer.getChildren().empty());
}
