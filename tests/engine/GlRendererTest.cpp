#include "gl/GlRenderBackend.h"
#include "gl/PixelExactQuads.h"
#include "sdl/SdlGlContext.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using engine::BlendMode;
using engine::Color4B;
using engine::TextureId;
using engine::Vertex;

namespace {

using Pixel = std::array<int, 4>;

// The GL renderer on a small offscreen context of its own.
class GlRendererTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        SDL_Init(0);
        std::string error;
        context_ = platform::SdlGlContext::offscreen(kSize, kSize, error);
        ASSERT_TRUE(context_) << error;
        gl = platform::GlRenderBackend::create(*context_, error);
        ASSERT_TRUE(gl) << error;
    }
    void TearDown() override {
        gl.reset();
        context_.reset();
    }

    TextureId solid(int width, int height, Color4B c) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        return gl->createTexture(width, height, rgba.data());
    }

    // A rectangle in target pixels (top-left origin) showing the whole texture.
    static std::vector<Vertex> quad(float x0, float y0, float x1, float y1, Color4B c = {255, 255, 255, 255}) {
        return {{x0, y0, 0, 0, c}, {x1, y0, 1, 0, c}, {x1, y1, 1, 1, c}, {x0, y1, 0, 1, c}};
    }
    void draw(TextureId texture, const std::vector<Vertex>& v, BlendMode blend = BlendMode::Alpha) {
        static const int kQuad[] = {0, 1, 2, 0, 2, 3};
        gl->drawTriangles(texture, v.data(), static_cast<int>(v.size()), kQuad, 6, blend);
    }

    std::vector<std::uint8_t> frame() {
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(gl->readPixels(rgba, w, h));
        EXPECT_EQ(w, kSize);
        EXPECT_EQ(h, kSize);
        return rgba;
    }
    static Pixel at(const std::vector<std::uint8_t>& rgba, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    static void expectNear(const Pixel& got, const Pixel& want, const std::string& what) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 2)
                << what << ", channel " << k;
    }

    std::unique_ptr<platform::GlRenderBackend> gl;

private:
    std::unique_ptr<platform::SdlGlContext> context_;
};

// Each blend mode over an opaque blue output: straight alpha, additive, and premultiplied (the
// colour already carries its alpha, as a picture drawn offscreen does).
TEST_F(GlRendererTest, BlendModesMixAsTheEngineExpects) {
    struct Case {
        const char* name;
        Color4B texel;
        BlendMode blend;
        Pixel expected;
    };
    // clang-format off
    const Case cases[] = {
        {"alpha",         {255, 0, 0, 128}, BlendMode::Alpha,         {128, 0, 127, 255}},
        {"additive",      {255, 0, 0, 128}, BlendMode::Additive,      {128, 0, 255, 255}},
        {"premultiplied", {128, 0, 0, 128}, BlendMode::Premultiplied, {128, 0, 127, 255}},
        {"opaque",        {0, 255, 0, 255}, BlendMode::Alpha,         {0, 255, 0, 255}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const TextureId texture = solid(4, 4, c.texel);
        gl->setTarget(0);
        gl->clear({0, 0, 255, 255});
        draw(texture, quad(8, 8, 40, 40), c.blend);
        const auto rgba = frame();
        expectNear(at(rgba, 20, 20), c.expected, c.name);
        expectNear(at(rgba, 50, 50), {0, 0, 255, 255}, std::string(c.name) + " outside the quad");
        gl->destroyTexture(texture);
    }
}

// An opaque picture drawn at a vertex opacity below full still blends.
TEST_F(GlRendererTest, AnOpaquePictureFadedByItsVertexColourStillBlends) {
    const TextureId texture = solid(4, 4, {255, 0, 0, 255});
    gl->clear({0, 0, 255, 255});
    draw(texture, quad(0, 0, 64, 64, {255, 255, 255, 128}));
    expectNear(at(frame(), 32, 32), {128, 0, 127, 255}, "half-faded red over blue");
}

// Drawn offscreen and shown, a picture keeps its top at the top: the target's upper half is
// red, its lower half green, and so is the output's.
TEST_F(GlRendererTest, ARenderTargetShowsItsPictureTheRightWayUp) {
    const TextureId red = solid(2, 2, {255, 0, 0, 255});
    const TextureId green = solid(2, 2, {0, 255, 0, 255});
    const TextureId target = gl->createTarget(32, 32);
    ASSERT_NE(target, 0u);
    gl->setTarget(target);
    gl->clear({0, 0, 0, 0});
    draw(red, quad(0, 0, 32, 16));
    draw(green, quad(0, 16, 32, 32));
    gl->setTarget(0);
    gl->clear({0, 0, 0, 255});
    draw(target, quad(0, 0, 64, 64), BlendMode::Premultiplied);
    const auto rgba = frame();
    expectNear(at(rgba, 32, 8), {255, 0, 0, 255}, "top");
    expectNear(at(rgba, 32, 56), {0, 255, 0, 255}, "bottom");
}

// Neighbouring calls with the same texture and blend go to GL as one draw; a change of either
// starts another.
TEST_F(GlRendererTest, NeighbouringDrawsOfOneTextureAndBlendAreOneDrawCall) {
    const TextureId a = solid(2, 2, {255, 0, 0, 128});
    const TextureId b = solid(2, 2, {0, 255, 0, 128});
    struct Step {
        TextureId texture;
        BlendMode blend;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::uint64_t drawCalls;
    };
    const Case cases[] = {
        {"one texture", {{a, BlendMode::Alpha}, {a, BlendMode::Alpha}, {a, BlendMode::Alpha}}, 1},
        {"two alternating", {{a, BlendMode::Alpha}, {b, BlendMode::Alpha}, {a, BlendMode::Alpha}}, 3},
        {"runs of two",
         {{a, BlendMode::Alpha}, {a, BlendMode::Alpha}, {b, BlendMode::Alpha}, {b, BlendMode::Alpha}},
         2},
        {"blend changes", {{a, BlendMode::Alpha}, {a, BlendMode::Additive}, {a, BlendMode::Additive}}, 2},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = gl->drawCalls();
        gl->clear({0, 0, 0, 255});
        float x = 0;
        for (const Step& step : c.steps) {
            draw(step.texture, quad(x, 0, x + 8, 8), step.blend);
            x += 8;
        }
        gl->present();
        EXPECT_EQ(gl->drawCalls() - before, c.drawCalls) << c.name;
    }
}

// In one call of several pictures, those laid texel for pixel (mirrored too) are sampled
// nearest and show each texel on its own pixel; the one between pixels is filtered; a picture
// of one texel is never filtered, at any size.
TEST_F(GlRendererTest, PicturesLaidTexelForPixelAreSampledNearestOneByOne) {
    // Red, green / blue, white.
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TextureId four = gl->createTexture(2, 2, texels);
    auto at2x2 = [](float x, float y, bool mirrored) {
        const float u0 = mirrored ? 1.0f : 0.0f;
        const float u1 = 1.0f - u0;
        const Color4B c{255, 255, 255, 255};
        return std::vector<Vertex>{
            {x, y, u0, 0, c}, {x + 2, y, u1, 0, c}, {x + 2, y + 2, u1, 1, c}, {x, y + 2, u0, 1, c}};
    };
    std::vector<Vertex> three = at2x2(0, 0, false);
    for (const auto& more : {at2x2(10.5f, 0, false), at2x2(20, 0, true)})
        three.insert(three.end(), more.begin(), more.end());
    const int indices[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    const auto before = gl->sampling();
    const std::uint64_t callsBefore = gl->drawCalls();
    gl->clear({0, 0, 0, 255});
    gl->drawTriangles(four, three.data(), 12, indices, 18, BlendMode::Alpha);
    const TextureId white = solid(1, 1, {255, 255, 255, 255});
    draw(white, quad(30.25f, 0.5f, 47.5f, 9.75f));
    const auto rgba = frame();
    EXPECT_EQ(gl->sampling().nearest - before.nearest, 3u);
    EXPECT_EQ(gl->sampling().filtered - before.filtered, 1u);
    EXPECT_EQ(gl->drawCalls() - callsBefore, 4u) << "a run of each, then the white";
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white4{255, 255, 255, 255};
    EXPECT_EQ(at(rgba, 0, 0), red);
    EXPECT_EQ(at(rgba, 1, 0), green);
    EXPECT_EQ(at(rgba, 0, 1), blue);
    EXPECT_EQ(at(rgba, 1, 1), white4);
    EXPECT_EQ(at(rgba, 20, 0), green) << "mirrored";
    EXPECT_EQ(at(rgba, 21, 0), red);
    EXPECT_EQ(at(rgba, 20, 1), white4);
    EXPECT_EQ(at(rgba, 21, 1), blue);
    EXPECT_EQ(at(rgba, 40, 5), white4);
}

// A picture whose texels are all one colour draws that colour under either filter, so it is
// never filtered, however it lies; one texel apart (in any channel, anywhere) makes it a picture
// like any other, filtered where it lies between pixels.
TEST_F(GlRendererTest, PicturesOfOneColourAreNeverFiltered) {
    const Color4B colour{200, 40, 90, 160};
    struct Case {
        const char* name;
        int differentTexel; // -1: none
        int differentChannel;
        bool nearest;
    };
    // clang-format off
    const Case cases[] = {
        {"one colour",                      -1, 0, true},
        {"the last texel's alpha differs",  15, 3, false},
        {"the first texel's red differs",    0, 0, false},
        {"a texel of the second row",        6, 2, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < 16; ++i)
            rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
        if (c.differentTexel >= 0)
            rgba[static_cast<std::size_t>(c.differentTexel * 4 + c.differentChannel)] ^= 1;
        const TextureId texture = gl->createTexture(4, 4, rgba.data());
        // Three times its size, half a pixel off, and turned a little: between pixels.
        std::vector<Vertex> v = quad(10.5f, 10.5f, 22.5f, 22.5f, {255, 255, 255, 255});
        v[1].y += 1.5f;
        v[2].y += 1.5f;
        const auto before = gl->sampling();
        gl->clear({0, 0, 0, 255});
        draw(texture, v);
        const auto rgba2 = frame();
        EXPECT_EQ(gl->sampling().nearest - before.nearest, c.nearest ? 1u : 0u) << c.name;
        EXPECT_EQ(gl->sampling().filtered - before.filtered, c.nearest ? 0u : 1u) << c.name;
        if (c.differentTexel < 0) {
            // 160/255 of the colour over black.
            EXPECT_EQ(at(rgba2, 16, 16), (Pixel{125, 25, 56, 255})) << c.name;
        }
        gl->destroyTexture(texture);
    }
}

// One call of more vertices than 16-bit indices reach draws every triangle: 20,000 one-pixel
// quads fill a 160 x 125 block of a larger target, the first and the last included.
TEST_F(GlRendererTest, ACallOfMoreVerticesThanSixteenBitIndicesReachDrawsThemAll) {
    const TextureId white = solid(1, 1, {255, 255, 255, 255});
    const TextureId target = gl->createTarget(160, 125);
    ASSERT_NE(target, 0u);
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    for (int i = 0; i < 20000; ++i) {
        const auto x = static_cast<float>(i % 160);
        const auto y = static_cast<float>(i / 160);
        const int base = static_cast<int>(vertices.size());
        for (const Vertex& v : quad(x, y, x + 1, y + 1, {255, 255, 0, 255}))
            vertices.push_back(v);
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + k);
    }
    gl->setTarget(target);
    gl->clear({0, 0, 0, 255});
    gl->drawTriangles(white, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                      static_cast<int>(indices.size()), BlendMode::Alpha);
    // Shown shrunk to the output: corner pixels of the output come from the block's corners.
    gl->setTarget(0);
    gl->clear({0, 0, 0, 255});
    draw(target, quad(0, 0, 64, 64), BlendMode::Premultiplied);
    const auto rgba = frame();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}})
        expectNear(at(rgba, x, y), {255, 255, 0, 255}, "corner " + std::to_string(x) + "," + std::to_string(y));
}

// Triangles that name vertices that were not given are left out; the others are drawn.
TEST_F(GlRendererTest, TrianglesNamingMissingVerticesAreLeftOut) {
    const TextureId red = solid(1, 1, {255, 0, 0, 255});
    const auto v = quad(0, 0, 64, 64);
    const int indices[] = {0, 1, 2, 0, 2, 900, -1, 2, 3};
    gl->clear({0, 0, 0, 255});
    gl->drawTriangles(red, v.data(), 4, indices, 9, BlendMode::Alpha);
    const auto rgba = frame();
    expectNear(at(rgba, 60, 4), {255, 0, 0, 255}, "inside the good triangle");
    expectNear(at(rgba, 4, 60), {0, 0, 0, 255}, "where only bad triangles were");
}

// A picture larger than GL's limit is refused with 0, as the engine expects of every backend.
TEST_F(GlRendererTest, APictureOverTheTextureLimitIsRefused) {
    const int most = gl->maxTextureSize();
    ASSERT_GT(most, 0);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(most + 1) * 4, 255);
    EXPECT_EQ(gl->createTexture(most + 1, 1, row.data()), 0u);
    EXPECT_EQ(gl->createTarget(1, most + 1), 0u);
    EXPECT_EQ(gl->createTexture(0, 4, row.data()), 0u);
    EXPECT_NE(gl->createTexture(4, 1, row.data()), 0u);
}

// Which quads lay texels one to one on whole pixels (those may skip filtering).
TEST(PixelExactQuads, OnlyUnscaledQuadsOnWholePixelsQualifyMirroredOrTurnedByQuarters) {
    const auto quadAt = [](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        return std::vector<Vertex>{
            {x0, y0, u0, v0, {}}, {x1, y0, u1, v0, {}}, {x1, y1, u1, v1, {}}, {x0, y1, u0, v1, {}}};
    };
    struct Case {
        const char* name;
        std::vector<Vertex> vertices;
        bool exact;
    };
    // A 100 x 50 texture.
    // clang-format off
    const Case cases[] = {
        {"whole picture at its size",   quadAt(10, 20, 110, 70, 0, 0, 1, 1),                 true},
        {"a part of it at its size",    quadAt(0, 0, 50, 25, 0.5f, 0.5f, 1, 1),              true},
        {"half a pixel off",            quadAt(10.5f, 20, 110.5f, 70, 0, 0, 1, 1),          false},
        {"twice as large",              quadAt(0, 0, 200, 100, 0, 0, 1, 1),                  false},
        {"mirrored",                    quadAt(110, 20, 10, 70, 0, 0, 1, 1),                 true},
        {"upside down",                 quadAt(10, 70, 110, 20, 0, 0, 1, 1),                 true},
        {"mirrored half a pixel off",   quadAt(110.5f, 20, 10.5f, 70, 0, 0, 1, 1),           false},
        {"squeezed by one pixel",       quadAt(10, 20, 109, 70, 0, 0, 1, 1),                 false},
        {"a part off the texel grid",   quadAt(0, 0, 50, 25, 0.505f, 0.5f, 1.005f, 1),       false},
    };
    // clang-format on
    const int indices[] = {0, 1, 2, 0, 2, 3};
    for (const Case& c : cases)
        EXPECT_EQ(platform::mapsTexelsOntoPixels(c.vertices.data(), 4, indices, 6, 100, 50), c.exact) << c.name;

    std::vector<Vertex> turned = quadAt(10, 20, 110, 70, 0, 0, 1, 1);
    turned[1].y += 3; // the top edge tilts
    EXPECT_FALSE(platform::mapsTexelsOntoPixels(turned.data(), 4, indices, 6, 100, 50)) << "turned";
    // A quarter turn clockwise: the picture's top row runs down the right-hand column.
    const std::vector<Vertex> quarter{{60, 20, 0, 0, {}}, {60, 120, 1, 0, {}}, {10, 120, 1, 1, {}}, {10, 20, 0, 1, {}}};
    EXPECT_TRUE(platform::mapsTexelsOntoPixels(quarter.data(), 4, indices, 6, 100, 50)) << "a quarter turn";
    std::vector<Vertex> sheared = quarter;
    sheared[2].x = 11;
    sheared[3].x = 11;
    sheared[3].u = 0.01f;
    EXPECT_FALSE(platform::mapsTexelsOntoPixels(sheared.data(), 4, indices, 6, 100, 50)) << "not a rectangle";
    const int otherOrder[] = {0, 2, 1, 0, 3, 2};
    const auto straight = quadAt(10, 20, 110, 70, 0, 0, 1, 1);
    EXPECT_FALSE(platform::mapsTexelsOntoPixels(straight.data(), 4, otherOrder, 6, 100, 50)) << "not corner order";
}

} // namespace
