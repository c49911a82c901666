/*
 * Builds screen-sized nodes from the director's visible area and ties a layer to the key events.
 * Scene sets its size in the constructor, while Layer::create runs init after construction and
 * returns null if init fails.
 */
#include "nodes/Scene.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"

namespace engine {

Scene::Scene(std::string className) : className_(std::move(className)) {
    setContentSize(Director::get().getVisibleSize());
}

std::shared_ptr<Scene> Scene::create(std::string className) {
    return std::shared_ptr<Scene>(new Scene(std::move(className)));
}

std::shared_ptr<Layer> Layer::create() {
    auto layer = std::shared_ptr<Layer>(new Layer());
    if (!layer->init())
        return nullptr;
    return layer;
}

bool Layer::init() {
    setContentSize(Director::get().getVisibleSize());
    setPosition(Director::get().getVisibleOrigin());
    return true;
}

void Layer::setKeyboardEnabled(bool enabled) {
    // Repeating the current state must do nothing, or enabling twice would register a second
    // listener for the same layer.
    if (enabled == keyboardEnabled_)
        return;
    keyboardEnabled_ = enabled;
    auto& dispatcher = Director::get().eventDispatcher();
    if (enabled)
        dispatcher.addKeyListener(this, [this](int code) { onKeyReleased(code); });
    else
        dispatcher.removeKeyListeners(this);
}

} // namespace engine
