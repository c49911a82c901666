#pragma once

#include "HostRegistry.h"

#include <functional>
#include <memory>

namespace engine {
class Director;
class Scene;
} // namespace engine

namespace host {

// The host activity of the desktop build: the seven methods of the game's host contract,
// shown in the window. attach() puts its own layer over the game once the director runs.
class DesktopHost : public HostRegistry {
public:
    DesktopHost(bool adsShown, std::function<void()> quit);
    ~DesktopHost() override;

    void attach(engine::Director& director);
    void detach();

    bool bannerShown() const { return bannerShown_; }
    bool interstitialClosed() const { return interstitialClosed_; }

private:
    void showBanner(bool shown);
    void requestInterstitial();
    void showInterstitial();
    void showExitDialog();
    void openUrl(const std::string& address);

    bool ads_;
    std::function<void()> quit_;
    bool bannerShown_ = false;
    bool interstitialLoaded_ = false;
    bool interstitialShowing_ = false;
    bool interstitialClosed_ = false;
    std::shared_ptr<engine::Scene> overlay_;
};

} // namespace host
