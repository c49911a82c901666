#pragma once

#include "app/SceneRegistry.h"
#include "common/SceneFrame.h"

// Two small scenes on the common frame, to test the frame itself.
//
// FrameTestSceneA shows the banner, plays looping music, has a star burst and takes touches:
// a tap celebrates at the touch point (burst and sparkle) and a second tap hands over to
// FrameTestSceneB with the music and effects stopped, writing level 7, through a 2 s fade.
// FrameTestSceneB hides the banner, has no music and no touches; three seconds after its set-up
// a timer hands back to a new A with the level music started, writing sceneNum 3, through a
// 2 s jump-zoom.
class FrameTestSceneA : public SceneClass<FrameTestSceneA> {
public:
    static constexpr SceneValues kValues{"FrameTestSceneA",
                                         SceneValues::Banner::Show,
                                         "Sounds/mainmenu.mp3",
                                         true,
                                         "ParticalSystem/flowerShine.plist",
                                         true};
    bool init() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void goToNextScene();

    int taps = 0;
};

class FrameTestSceneB : public SceneClass<FrameTestSceneB> {
public:
    static constexpr SceneValues kValues{"FrameTestSceneB", SceneValues::Banner::Hide, "", false, "", false};
    bool init() override;
    void goToNextScene();
};

// LevelWriterTestScene opens levels on its own, as finished levels do: level 3 a quarter of a
// second after its set-up, level 6 half a second after it. It stays running.
class LevelWriterTestScene : public SceneClass<LevelWriterTestScene> {
public:
    static constexpr SceneValues kValues{"LevelWriterTestScene", SceneValues::Banner::Hide, "", false, "", false};
    bool init() override;
};

void registerFrameTestScenes(SceneRegistry& registry);
