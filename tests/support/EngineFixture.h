#pragma once

#include "assets/Texture.h"
#include "director/Director.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "render/RenderBackend.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A backend that draws nothing and remembers, call by call, which texture was drawn.
class RecordingBackend : public engine::RenderBackend {
public:
    engine::TextureId createTexture(int, int, const std::uint8_t*) override { return next_++; }
    engine::TextureId createTarget(int, int) override { return next_++; }
    void destroyTexture(engine::TextureId) override {}
    void setTarget(engine::TextureId target) override { targets.push_back(target); }
    void clear(engine::Color4B) override {}
    void drawTriangles(engine::TextureId texture, const engine::Vertex* vertices, int vertexCount, const int*, int,
                       engine::BlendMode) override {
        // One entry per quad, so batched neighbours still count one by one.
        for (int i = 0; i < vertexCount / 4; ++i)
            drawn.push_back(texture);
        if (vertexCount > 0)
            lastVertices.assign(vertices, vertices + vertexCount);
    }
    void outputSize(int& w, int& h) const override {
        w = 960;
        h = 640;
    }
    void present() override {}
    bool readPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }

    std::vector<engine::TextureId> drawn;
    std::vector<engine::TextureId> targets;
    std::vector<engine::Vertex> lastVertices;

private:
    engine::TextureId next_ = 1;
};

// A running director with one empty scene, the trace kept in memory.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::Services services;
        services.renderer = &backend;
        auto& director = engine::Director::create(services, "/nonexistent-assets");
        director.setLogToStderr(false);
        director.trace().setOutput(&trace, false);
        scene = engine::Scene::create("TestScene");
        director.runWithScene(scene);
    }
    void TearDown() override { engine::Director::destroy(); }

    engine::Director& director() { return engine::Director::get(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            director().runFrame();
    }

    // A sprite of the given size with a texture of its own, named for draw-order checks.
    std::shared_ptr<engine::Sprite> sprite(const std::string& name, float w = 10, float h = 10) {
        engine::Image image;
        image.width = static_cast<int>(w);
        image.height = static_cast<int>(h);
        image.rgba.assign(static_cast<std::size_t>(image.width * image.height * 4), 255);
        auto texture = std::make_shared<engine::Texture>(name, std::move(image), false);
        textures.push_back(texture);
        auto s = engine::Sprite::createWithTexture(texture);
        names[texture->handle(backend)] = name;
        return s;
    }

    // Names of the pictures drawn by one frame, in order.
    std::vector<std::string> drawOrder() {
        backend.drawn.clear();
        director().drawFrame();
        std::vector<std::string> out;
        for (auto id : backend.drawn)
            if (names.count(id))
                out.push_back(names[id]);
        return out;
    }

    RecordingBackend backend;
    std::ostringstream trace;
    std::shared_ptr<engine::Scene> scene;
    std::vector<std::shared_ptr<engine::Texture>> textures;
    std::map<engine::TextureId, std::string> names;
};
