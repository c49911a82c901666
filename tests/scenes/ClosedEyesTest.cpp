#include "GameHarness.h"

#include "sdl/SdlImageCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A blink draws the closed-eye picture over the open eye. Where the lid is drawn the screen must
// show the lid: a line of the open eye showing through the lid's soft edge (or a grey seam where
// the lid's edge meets the face) reads as a ring round the closed eye.
namespace {

struct Blink {
    const char* who;
    const char* scene;
    const char* closedEyes;
    // When to start watching: the scene's intro no longer covers the face.
    double from;
};

// clang-format off
const Blink kBlinks[] = {
    {"mom", "MainScene", "characters/mom/close-eyes.png", 0},
    {"dad", "MainScene", "characters/dad/close-eyes.png", 0},
    {"the kid", "MainScene", "characters/kid/close-eyes.png", 0},
    {"the cow", "CowWashScene", "CowWashScene/cow/close-eyes.png", 0},
    {"the teacher", "ClassroomScene", "ClassroomScene/teacher/close-eyes.png", 7.5},
    {"pupil 1", "ClassroomScene", "ClassroomScene/kids/1/close-eyes.png", 7.5},
    {"pupil 2", "ClassroomScene", "ClassroomScene/kids/2/close-eyes.png", 7.5},
    {"pupil 3", "ClassroomScene", "ClassroomScene/kids/3/close-eyes.png", 7.5},
    {"pupil 4", "ClassroomScene", "ClassroomScene/kids/4/close-eyes.png", 7.5},
};
// clang-format on

// Each channel of the screen may differ this much from the lid's own colour.
constexpr int kTolerance = 16;

engine::Image picture(const std::string& asset) {
    std::ifstream file(GameHarness::assetDir() + "/" + asset, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    platform::SdlImageCodec codec;
    std::string error;
    auto image = codec.decode(bytes, error);
    return image ? *image : engine::Image{};
}

bool shownWhole(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return node.getOpacity() == 255;
}

using Colour = std::array<std::uint8_t, 3>;

const std::uint8_t* texel(const engine::Image& image, int x, int y) {
    return &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4];
}

bool near(const std::uint8_t* a, const Colour& b, int by) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int{a[c]} - int{b[c]}) > by)
            return false;
    return true;
}

// The lids' colours: the colours that fill wide areas of the picture (one skin, or the cow's
// white and patch brown), where a whole 7 x 7 square is drawn in one colour; the lash lines and
// the rims of dad's glasses are too thin for that.
std::vector<Colour> lidColours(const engine::Image& image) {
    std::set<Colour> out;
    for (int y = 3; y + 3 < image.height; ++y)
        for (int x = 3; x + 3 < image.width; ++x) {
            const std::uint8_t* p = texel(image, x, y);
            const Colour colour{p[0], p[1], p[2]};
            bool solid = true;
            for (int dy = -3; dy <= 3 && solid; ++dy)
                for (int dx = -3; dx <= 3 && solid; ++dx) {
                    const std::uint8_t* n = texel(image, x + dx, y + dy);
                    solid = n[3] == 255 && near(n, colour, 0);
                }
            if (solid)
                out.insert(colour);
        }
    return {out.begin(), out.end()};
}

// A pixel of a lid, away from its lash lines and from its other colour: drawn at least a
// quarter, next to a fully drawn pixel, and every drawn pixel round it of that lid's colour.
// Where such a pixel is only partly drawn, what lies under the lid shows through it. The lid's
// colour, or nothing.
std::optional<Colour> lidPixel(const engine::Image& image, const std::vector<Colour>& lids, int x, int y) {
    const std::uint8_t* p = texel(image, x, y);
    if (p[3] < 64)
        return std::nullopt;
    for (const Colour& lid : lids) {
        if (!near(p, lid, 6))
            continue;
        bool besideSolid = false;
        bool allLid = true;
        for (int dy = -2; dy <= 2 && allLid; ++dy)
            for (int dx = -2; dx <= 2 && allLid; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height)
                    continue;
                const std::uint8_t* n = texel(image, nx, ny);
                if (n[3] == 0)
                    continue;
                allLid = near(n, lid, 6);
                besideSolid = besideSolid || (std::abs(dx) <= 1 && std::abs(dy) <= 1 && n[3] == 255);
            }
        if (allLid && besideSolid)
            return lid;
    }
    return std::nullopt;
}

// Hides everything but the face the lid closes and what lies under the lid (the body and its
// parts behind the lid), so that nothing standing in front (another pupil's hair, mom's fringe)
// is taken for the lid's fault.
void showOnly(engine::Node& node, const engine::Node& face) {
    for (engine::Node* child : node.sortedChildren()) {
        if (child == &face)
            continue;
        bool holdsFace = false;
        for (const engine::Node* n = &face; n; n = n->getParent())
            holdsFace = holdsFace || n == child;
        if (holdsFace)
            showOnly(*child, face);
        else
            child->setVisible(false);
    }
}

TEST(ClosedEyes, TheLidCoversTheOpenEyeToItsEdge) {
    for (const Blink& blink : kBlinks) {
        SCOPED_TRACE(blink.who);
        GameHarness game({.drawing = true});
        game.start(blink.scene);
        game.seconds(blink.from);
        engine::Node* lid = nullptr;
        for (int frame = 0; frame < 6 * 60 && !lid; ++frame) {
            engine::Node* candidate = game.findByAsset(blink.closedEyes);
            if (candidate && shownWhole(*candidate))
                lid = candidate;
            else
                game.frames(1);
        }
        ASSERT_NE(lid, nullptr) << "the eyes close";
        const engine::Image image = picture(blink.closedEyes);
        ASSERT_GT(image.width, 0);
        ASSERT_FLOAT_EQ(lid->getContentSize().width, static_cast<float>(image.width));

        std::vector<engine::Vec2> points;
        std::vector<Colour> colours;
        const std::vector<Colour> lids = lidColours(image);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (const auto colour = lidPixel(image, lids, x, y)) {
                    const engine::Vec2 local{static_cast<float>(x) + 0.5f, static_cast<float>(image.height - y) - 0.5f};
                    points.push_back(lid->convertToWorldSpace(local));
                    colours.push_back(*colour);
                }
        ASSERT_FALSE(points.empty());
        showOnly(*game.scene(), *lid->getParent());
        for (engine::Node* part : lid->getParent()->sortedChildren())
            if (part != lid && (part->getLocalZOrder() > lid->getLocalZOrder() || part->getGlobalZOrder() != 0))
                part->setVisible(false);
        const auto screen = game.pixelsAt(points);
        int worst = 0;
        engine::Vec2 worstAt;
        for (std::size_t i = 0; i < points.size(); ++i)
            for (int c = 0; c < 3; ++c) {
                const int off = std::abs(int{screen[i][c]} - int{colours[i][c]});
                if (off > worst) {
                    worst = off;
                    worstAt = points[i];
                }
            }
        EXPECT_LE(worst, kTolerance) << "at (" << worstAt.x << ", " << worstAt.y << ") of " << points.size()
                                     << " lid points";
    }
}

} // namespace
