#pragma once

#include "common/SceneFrame.h"
#include "nodes/Button.h"

// The title screen: the title dropping in over the family and the cow, and three rippling
// buttons: play (to the level map through the loading screen), rate us and more fun (the
// store's pages for this game and for its maker).
class MainScene : public SceneClass<MainScene> {
public:
    static constexpr SceneValues kValues{"MainScene",
                                         SceneValues::Banner::Show,
                                         "Sounds/mainmusic.wav",
                                         true,
                                         "ParticalSystem/giftShopSuccessStars.plist",
                                         false};

    bool init() override;

    void playNextScene(engine::Node* sender);
    void rateUsScene(engine::Node* sender);
    void funMoreScene(engine::Node* sender);

    // The store addresses the two link buttons open.
    static std::string detailsPageAddress();
    static std::string developerPageAddress();

private:
    enum class Choice { Play, RateUs, MoreFun };
    void onButton(engine::Node* sender, engine::Button::Phase phase, Choice choice);
};
