#pragma once

#include "HostRegistry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Director;
class Node;
class Scene;
class Sprite;
} // namespace engine

namespace host {

// The host activity of the desktop build: the seven methods of the game's host contract, made
// visible in the window on a layer of its own over the game.
// - Banner and full-screen advert stand-ins mark where the phone build shows ads (with ads off
//   nothing shows and the full-screen advert counts as closed at once).
// - The back key asks whether to leave; yes quits.
// - Store links open the game's page or its maker's page in the browser, after a grown-ups'
//   gate (hold a button for three seconds), and only for https addresses on the store. When
//   nothing on the computer can open the page, a grown-ups' window says so in words.
class DesktopHost : public HostRegistry {
public:
    // How long a requested advert takes to arrive, the gate's hold, and how often the opener
    // is asked how it went.
    static constexpr double kAdvertLoadSeconds = 1.0;
    static constexpr double kGateHoldSeconds = 3.0;
    static constexpr double kOpenerCheckSeconds = 0.25;

    // Starts opening an address; false with the reason when it cannot even start.
    using Opener = std::function<bool(const std::string& address, std::string& error)>;
    // How the opening started last has ended: nothing while under way, else whether the page
    // opened (the reason in error when not).
    using OpenerOutcome = std::function<std::optional<bool>(std::string& error)>;

    // Without an opener, the desktop's (xdg-open) and its outcome; an opener without an
    // outcome counts as done once started.
    DesktopHost(bool adsShown, std::function<void()> quit, Opener opener = {}, OpenerOutcome outcome = {});

    // The words of the window that says a store page could not be opened (before attach()).
    static constexpr const char* kCannotOpenPicture = "Host/no-browser.png";
    void setCannotOpenPicture(std::string picture) { cannotOpenPicture_ = std::move(picture); }
    ~DesktopHost() override;

    // Builds the host's layer over the game once the director runs; detach() takes it away.
    void attach(engine::Director& director);
    void detach();

    bool bannerShown() const { return bannerShown_; }
    bool advertShowing() const { return advertShowing_; }
    bool advertClosed() const { return advertClosed_; }
    bool exitDialogShown() const { return exitShown_; }
    bool gateShown() const { return gateShown_; }
    bool cannotOpenShown() const { return cannotOpenShown_; }
    const std::string& pendingAddress() const { return pendingAddress_; }

    // What a click on the stand-ins does (also used by the tests).
    void closeAdvert();
    void answerExit(bool leave);
    void cancelGate();
    void passGate();
    void closeCannotOpen();

private:
    void showBanner(bool shown);
    void requestAdvert();
    void showAdvert();
    void showExitDialog();
    void openUrl(const std::string& address);
    bool onKey(int code);
    void updateModal();
    void checkOpener();
    void cannotOpen(const std::string& address, const std::string& reason);

    bool ads_;
    std::function<void()> quit_;
    Opener opener_;
    OpenerOutcome outcome_;
    engine::Director* director_ = nullptr;
    bool bannerShown_ = false;
    bool advertLoaded_ = false;
    bool advertShowing_ = false;
    bool advertClosed_ = false;
    bool exitShown_ = false;
    bool gateShown_ = false;
    bool gateHeld_ = false; // a finger is holding the gate's button down, on the button
    bool cannotOpenShown_ = false;
    std::string cannotOpenPicture_ = kCannotOpenPicture;
    std::string pendingAddress_;
    std::string openingAddress_; // handed to the opener, not yet known to have opened

    std::shared_ptr<engine::Scene> overlay_;
    std::shared_ptr<engine::Node> banner_;
    std::shared_ptr<engine::Node> advert_;
    std::shared_ptr<engine::Node> exitDialog_;
    std::shared_ptr<engine::Node> gate_;
    std::shared_ptr<engine::Sprite> gateFill_;
    std::shared_ptr<engine::Node> cannotOpen_;
};

} // namespace host
