#pragma once

#include "common/SceneFrame.h"
#include "nodes/Sprite.h"

// Stands between the title screen and the level map, and before levels 3, 6 and 8: a random
// background, a filling bar, a full-screen advert asked for and shown; it goes on as soon as
// the host reports the advert closed, or when its countdown has run out. sceneNum, set by
// whoever opened it, says where it goes.
class LoadingScene : public SceneClass<LoadingScene> {
public:
    static constexpr SceneValues kValues{"LoadingScene", SceneValues::Banner::Hide, "", false, "", true};

    // Where the loading screen leads: 1 level map, 2 suitcases, 3 shop, 4 cow wash, else title.
    static int sceneNum;
    // The countdown in seconds.
    static float currentTime;

    bool init() override;

    void changeTime(float elapsed);
    void goToNextScene();
    void showAdmobInterstitial();
    // Shows the bar's fill up to progress (0 to 1) of its length: the fill's picture cut from its
    // left end rather than squeezed, so its stripes, dots or stars keep their shape.
    void showProgress();
    // How much of the fill's length shows, 0 to 1.
    float shownProgress() const;

    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(int keyCode) override;

    // The scene sceneNum leads to, made now.
    static std::shared_ptr<engine::Scene> createNextScene();

    bool readyToLeave = false;
    bool interstitialClosed = false;
    engine::Size visibleSize;
    std::shared_ptr<engine::Sprite> backgroundSprite;
    std::shared_ptr<engine::Sprite> titleText;
    std::shared_ptr<engine::Sprite> barFrame;
    std::shared_ptr<engine::Sprite> barFill;
    float progress = 0;
    float stepTime = 0;
    float totalTime = 0;
    std::shared_ptr<engine::Scene> nextScene;
};
