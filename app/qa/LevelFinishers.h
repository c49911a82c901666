#pragma once

#include "Finishers.h"

#include <memory>

// What a level's finisher file includes. After its finisher classes, the file gives each scene
// class it finishes its finisher:
//
//     QUILLMERE_FINISHES(CakeScene, CakeFinisher);
//
// which makes finisherOf<CakeScene>() (Finishers.h), the function the level table names for
// that scene, here where the finisher's class is known.
template <class Scene>
struct FinisherClass;

template <class Scene>
std::unique_ptr<Finisher> finisherOf() {
    return std::make_unique<typename FinisherClass<Scene>::type>();
}

#define QUILLMERE_FINISHES(SceneClass, FinisherClassName)                                                              \
    template <>                                                                                                        \
    struct FinisherClass<SceneClass> {                                                                                 \
        using type = FinisherClassName;                                                                                \
    };                                                                                                                 \
    template std::unique_ptr<Finisher> finisherOf<SceneClass>()
