#include "DesktopHost.h"

#include "HostContract.h"
#include "director/Director.h"
#include "nodes/Scene.h"

namespace host {

DesktopHost::DesktopHost(bool adsShown, std::function<void()> quit) : ads_(adsShown), quit_(std::move(quit)) {
    using namespace hostcontract;
    const std::string app(kAppActivity);
    add(app, "showAddBanner", std::string(kVoid), [this](const std::string&) {
        showBanner(true);
        return false;
    });
    add(app, "hideAddBanner", std::string(kVoid), [this](const std::string&) {
        showBanner(false);
        return false;
    });
    add(app, "showExitDialogue", std::string(kVoid), [this](const std::string&) {
        showExitDialog();
        return false;
    });
    add(app, "requestNewInterstitial", std::string(kVoid), [this](const std::string&) {
        requestInterstitial();
        return false;
    });
    add(app, "showAdmobInterstitial", std::string(kVoid), [this](const std::string&) {
        showInterstitial();
        return false;
    });
    add(app, "isInterstialClosed", std::string(kBoolean), [this](const std::string&) { return interstitialClosed_; });
    add(std::string(kPlatformActivity), "openURL", std::string(kStringArgument), [this](const std::string& address) {
        openUrl(address);
        return false;
    });
}

DesktopHost::~DesktopHost() = default;

void DesktopHost::attach(engine::Director& director) {
    overlay_ = engine::Scene::create("DesktopHost");
    director.setOverlay(overlay_);
}

void DesktopHost::detach() {
    if (engine::Director::exists())
        engine::Director::get().setOverlay(nullptr);
    overlay_.reset();
}

void DesktopHost::showBanner(bool shown) { bannerShown_ = shown && ads_; }

void DesktopHost::requestInterstitial() {
    interstitialLoaded_ = true;
    interstitialShowing_ = false;
    // Without ads there is nothing to wait for: the advert counts as closed at once.
    interstitialClosed_ = !ads_;
}

void DesktopHost::showInterstitial() {
    if (!ads_ || !interstitialLoaded_ || interstitialShowing_ || interstitialClosed_)
        return;
    interstitialShowing_ = true;
}

void DesktopHost::showExitDialog() {}

void DesktopHost::openUrl(const std::string&) {}

} // namespace host
