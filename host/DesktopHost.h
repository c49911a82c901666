#pragma once

#include "GrownUpsGate.h"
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
// - Banner and full-screen advert stand-ins mark where the phone build shows ads, when they are
//   asked for (to check the advert path); a player sees none, and the full-screen advert counts
//   as closed at once.
// - The back key asks whether to leave; yes quits.
// - Store links open the game's page or its maker's page in the browser, after a grown-ups'
//   gate (numbers written in words, tapped in order), and only for https addresses on the
//   store. When nothing on the computer can open the page, a grown-ups' window says so in words.
// - Switching the sound off or on shows a mark saying so for a moment.
class DesktopHost : public HostRegistry {
public:
    // How long a requested advert takes to arrive, how often the opener is asked how it went,
    // and how long the sound's mark stays before it fades.
    static constexpr double kAdvertLoadSeconds = 1.0;
    static constexpr double kOpenerCheckSeconds = 0.25;
    static constexpr double kSoundMarkSeconds = 1.5;
    static constexpr double kSoundMarkFadeSeconds = 0.5;

    // Starts opening an address; false with the reason when it cannot even start.
    using Opener = std::function<bool(const std::string& address, std::string& error)>;
    // How the opening started last has ended: nothing while under way, else whether the page
    // opened (the reason in error when not).
    using OpenerOutcome = std::function<std::optional<bool>(std::string& error)>;

    // Without an opener, the desktop's (xdg-open) and its outcome; an opener without an
    // outcome counts as done once started.
    DesktopHost(bool adsShown, std::function<void()> quit, Opener opener = {}, OpenerOutcome outcome = {});

    // The words of the window that says a store page could not be opened (before attach()).
    static constexpr const char* kCannotOpenPicture = "Desktop/no-browser.png";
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
    const GrownUpsGate& gate() const { return gate_; }
    // The sound's mark: nothing while none shows, else whether it says the sound is off.
    std::optional<bool> soundMarkShown() const;

    // What a click on the stand-ins does (also used by the tests).
    void closeAdvert();
    void answerExit(bool leave);
    void cancelGate();
    // What pressing a key of the gate does.
    void pressGateKey(int digit) { gate_.press(digit); }
    void closeCannotOpen();
    // The sound was switched off (muted) or on: a mark says so for a moment.
    void showSoundState(bool muted);
    // The numbers the gate asks come from their own seeded sequence, not the game's.
    void seedGate(std::uint64_t seed) { gate_.seed(seed); }

private:
    void showBanner(bool shown);
    void requestAdvert();
    void showAdvert();
    void showExitDialog();
    void openUrl(const std::string& address);
    bool onKey(int code);
    void updateModal();
    void passGate();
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
    bool cannotOpenShown_ = false;
    std::string cannotOpenPicture_ = kCannotOpenPicture;
    std::string pendingAddress_;
    std::string openingAddress_; // handed to the opener, not yet known to have opened

    std::shared_ptr<engine::Scene> overlay_;
    // Nothing without ads.
    std::shared_ptr<engine::Node> banner_;
    std::shared_ptr<engine::Node> advert_;
    std::shared_ptr<engine::Node> exitDialog_;
    GrownUpsGate gate_;
    std::shared_ptr<engine::Node> gateNode_;
    std::shared_ptr<engine::Node> cannotOpen_;
    std::shared_ptr<engine::Sprite> soundOff_;
    std::shared_ptr<engine::Sprite> soundOn_;
};

} // namespace host
