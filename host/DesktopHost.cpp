/*
 * Answers the game's calls to its host by keeping flags for the windows and copying them to nodes
 * on an overlay scene. The constructor registers the handlers, so they answer before attach()
 * builds the overlay and after detach(). A handler or button changes flags, then updateModal()
 * sets what is visible and whether the overlay is modal. A store link goes further: its address
 * waits while the gate asks its numbers, goes to the opener once they are tapped, and a timer on
 * the overlay may then ask for the outcome. The sound marks stay outside the flags and are driven
 * by actions.
 */
#include "DesktopHost.h"

#include "UrlOpener.h"
#include "actions/Action.h"
#include "director/Director.h"
#include "hostapi/HostContract.h"
#include "nodes/Button.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"

namespace host {

namespace {

constexpr int kBackKey = 6;
constexpr const char* kAdvertTimer = "advert-load";
constexpr const char* kOpenerTimer = "opener-check";
// The sound's mark stands at the top of the screen, under where a banner would be.
constexpr float kSoundMarkFromTop = 130;

std::shared_ptr<engine::Button> button(const char* picture, engine::Vec2 at, std::function<void()> onRelease) {
    auto b = engine::Button::create(picture);
    b->setPosition(at);
    b->addTouchEventListener([onRelease = std::move(onRelease)](engine::Node*, engine::Button::Phase phase) {
        if (phase == engine::Button::Phase::Ended)
            onRelease();
    });
    return b;
}

} // namespace

DesktopHost::DesktopHost(bool adsShown, std::function<void()> quit, Opener opener, OpenerOutcome outcome)
    : ads_(adsShown), quit_(std::move(quit)), gate_([this] { passGate(); }, [this] { cancelGate(); }) {
    // Opener and outcome are replaced as a pair, so a given opener is not judged by the outcome of
    // the desktop's own. When no outcome comes with it, outcome_ stays empty and passGate() starts
    // no timer.
    if (opener) {
        opener_ = std::move(opener);
        outcome_ = std::move(outcome);
    } else {
        opener_ = &UrlOpener::open;
        outcome_ = &UrlOpener::lastOutcome;
    }
    using namespace hostcontract;
    const std::string app(kAppActivity);
    // The stored handler owns body, while app is captured by reference only for the calls made in
    // this constructor. A handler has to return a bool, so the void methods answer false.
    auto voidMethod = [this, &app](const char* name, std::function<void()> body) {
        add(app, name, std::string(kVoid), [body = std::move(body)](const std::string&) {
            body();
            return false;
        });
    };
    voidMethod("showAddBanner", [this] { showBanner(true); });
    voidMethod("hideAddBanner", [this] { showBanner(false); });
    voidMethod("showExitDialogue", [this] { showExitDialog(); });
    voidMethod("requestNewInterstitial", [this] { requestAdvert(); });
    voidMethod("showAdmobInterstitial", [this] { showAdvert(); });
    add(app, "isInterstialClosed", std::string(kBoolean), [this](const std::string&) { return advertClosed_; });
    add(std::string(kPlatformActivity), "openURL", std::string(kStringArgument), [this](const std::string& address) {
        openUrl(address);
        return false;
    });
}

// The key interceptor held by the director captures this, so detach() has to take it off before
// the members go.
DesktopHost::~DesktopHost() {
    detach();
    UrlOpener::reapFinished();
}

// Flags set before this call are kept, and the updateModal() at the end applies them to the new
// nodes: with ads on, a banner asked for earlier shows as soon as the layer is up.
void DesktopHost::attach(engine::Director& director) {
    director_ = &director;
    overlay_ = engine::Scene::create("DesktopHost");
    const engine::Size screen = director.getVisibleSize();
    const engine::Vec2 centre{screen.width / 2, screen.height / 2};

    // The advert stand-ins are made only where they can show: a player's game (and the page)
    // never opens their pictures.
    if (ads_) {
        auto bannerPicture = engine::Sprite::create("Desktop/banner.png");
        // Half the height plus 2 leaves a gap of 2 above the picture: one 100 high on a screen of
        // 640 has its centre at 588 and its upper edge at 638.
        bannerPicture->setPosition(centre.x, screen.height - bannerPicture->getContentSize().height / 2 - 2);
        bannerPicture->setOpacity(220);
        banner_ = bannerPicture;
        overlay_->addChild(banner_, 1);

        advert_ = engine::Node::create();
        auto advertPicture = engine::Sprite::create("Desktop/interstitial.png");
        advertPicture->setPosition(centre);
        advert_->addChild(advertPicture);
        advert_->addChild(
            button("Desktop/close.png", {screen.width - 170, screen.height - 130}, [this] { closeAdvert(); }));
        overlay_->addChild(advert_, 2);
    }

    exitDialog_ = engine::Node::create();
    auto question = engine::Sprite::create("Host/exit-dialog.png");
    question->setPosition(centre);
    exitDialog_->addChild(question);
    exitDialog_->addChild(button("Host/yes.png", {centre.x - 115, centre.y - 80}, [this] { answerExit(true); }));
    exitDialog_->addChild(button("Host/no.png", {centre.x + 105, centre.y - 80}, [this] { answerExit(false); }));
    overlay_->addChild(exitDialog_, 3);

    gateNode_ = gate_.build(centre);
    overlay_->addChild(gateNode_, 4);

    cannotOpen_ = engine::Node::create();
    auto words = engine::Sprite::create(cannotOpenPicture_);
    words->setPosition(centre);
    cannotOpen_->addChild(words);
    cannotOpen_->addChild(button("Host/cancel.png", {centre.x + 262, centre.y + 132}, [this] { closeCannotOpen(); }));
    overlay_->addChild(cannotOpen_, 5);

    // Over the game but never in its way: the game goes on taking touches under it.
    for (auto* mark : {&soundOff_, &soundOn_}) {
        *mark = engine::Sprite::create(mark == &soundOff_ ? "Host/sound-off.png" : "Host/sound-on.png");
        (*mark)->setPosition(centre.x, screen.height - kSoundMarkFromTop);
        (*mark)->setVisible(false);
        overlay_->addChild(*mark, 6);
    }

    director.setOverlay(overlay_);
    director.setKeyInterceptor([this](int code) { return onKey(code); });
    updateModal();
}

void DesktopHost::detach() {
    // The host does not own the director, so the pointer is used only while a director exists. A
    // second call finds it null and skips this block.
    if (director_ && engine::Director::exists()) {
        director_->setKeyInterceptor({});
        director_->setOverlay(nullptr);
        director_->setOverlayModal(false);
    }
    director_ = nullptr;
    overlay_.reset();
}

// A change to a flag read here must be followed by this call, or the nodes keep showing the old
// state. Without an overlay only the flags carry the state. banner_ and advert_ are null when ads
// are off.
void DesktopHost::updateModal() {
    if (!overlay_)
        return;
    if (banner_)
        banner_->setVisible(bannerShown_);
    if (advert_)
        advert_->setVisible(advertShowing_);
    exitDialog_->setVisible(exitShown_);
    gateNode_->setVisible(gateShown_);
    cannotOpen_->setVisible(cannotOpenShown_);
    // The banner is left out of the condition, so it does not make the overlay modal.
    if (director_)
        director_->setOverlayModal(advertShowing_ || exitShown_ || gateShown_ || cannotOpenShown_);
}

void DesktopHost::showBanner(bool shown) {
    bannerShown_ = shown && ads_;
    updateModal();
}

// An advert goes from loaded (the timer fired) to showing to closed. A new request starts over, so
// it also takes down an advert that is still on screen.
void DesktopHost::requestAdvert() {
    advertLoaded_ = false;
    advertShowing_ = false;
    // Without ads there is nothing to wait for: the advert counts as closed at once.
    advertClosed_ = !ads_;
    if (ads_ && overlay_)
        overlay_->scheduleOnce([this](float) { advertLoaded_ = true; }, static_cast<float>(kAdvertLoadSeconds),
                               kAdvertTimer);
    updateModal();
}

void DesktopHost::showAdvert() {
    // A call that comes too early is dropped, not remembered: with a load time of 1 s, asking at
    // 0.5 s shows nothing and the game must ask again. A closed advert stays closed until the next
    // request.
    if (!ads_ || !advertLoaded_ || advertShowing_ || advertClosed_)
        return;
    advertShowing_ = true;
    updateModal();
}

void DesktopHost::closeAdvert() {
    // The game reads advertClosed_ through isInterstialClosed, so a stray close must not set it
    // for an advert that is not on screen.
    if (!advertShowing_)
        return;
    advertShowing_ = false;
    advertClosed_ = true;
    updateModal();
}

void DesktopHost::showExitDialog() {
    exitShown_ = true;
    updateModal();
}

void DesktopHost::answerExit(bool leave) {
    // The dialog goes down before quit_ runs, so the flags are settled whatever quit_ does.
    exitShown_ = false;
    updateModal();
    if (leave && quit_)
        quit_();
}

void DesktopHost::openUrl(const std::string& address) {
    if (!UrlOpener::isStoreAddress(address)) {
        if (engine::Director::exists())
            engine::Director::get().log("not opening \"" + address + "\": only the game's store pages open");
        return;
    }
    // A second link while the gate is up replaces the waiting address, and ask() draws new
    // numbers, so taps made for the first do not count for the second.
    pendingAddress_ = address;
    gateShown_ = true;
    gate_.ask();
    updateModal();
}

void DesktopHost::cancelGate() {
    gateShown_ = false;
    pendingAddress_.clear();
    updateModal();
}

void DesktopHost::passGate() {
    // Copied first, because cancelGate() clears pendingAddress_. That call also takes the gate
    // down before the opener is tried, so a failure window does not share the screen with it.
    const std::string address = pendingAddress_;
    cancelGate();
    if (address.empty())
        return;
    std::string error;
    if (!opener_(address, error)) {
        cannotOpen(address, error);
        return;
    }
    // The opener may still find nothing that opens web pages: it is asked until it has ended.
    if (outcome_ && overlay_) {
        openingAddress_ = address;
        overlay_->schedule([this](float) { checkOpener(); }, static_cast<float>(kOpenerCheckSeconds), kOpenerTimer);
    }
}

// Polled every kOpenerCheckSeconds: at 0.25 s, an opener that ends after 0.6 s is noticed at about
// 0.75 s. No value means it is still under way, and the timer goes on.
void DesktopHost::checkOpener() {
    std::string error;
    const std::optional<bool> opened = outcome_(error);
    if (!opened)
        return;
    // Stopped on either result, or the next tick would ask again about an opening already settled.
    // The address is copied before it is cleared because the failure message needs it.
    overlay_->unschedule(kOpenerTimer);
    const std::string address = openingAddress_;
    openingAddress_.clear();
    if (!*opened)
        cannotOpen(address, error);
}

void DesktopHost::cannotOpen(const std::string& address, const std::string& reason) {
    if (engine::Director::exists())
        engine::Director::get().log("cannot open \"" + address + "\": " + reason);
    cannotOpenShown_ = true;
    updateModal();
}

void DesktopHost::closeCannotOpen() {
    cannotOpenShown_ = false;
    updateModal();
}

// At most one mark is left visible: muted at 0 s and unmuted at 1 s, the off mark goes at once,
// and the on mark starts to fade at 2.5 s and is gone at 3 s.
void DesktopHost::showSoundState(bool muted) {
    if (!overlay_)
        return;
    const auto& shown = muted ? soundOff_ : soundOn_;
    const auto& hidden = muted ? soundOn_ : soundOff_;
    hidden->stopAllActions();
    hidden->setVisible(false);
    // An earlier run may have been cut short in its fade or have ended at opacity 0, so actions
    // and opacity are both reset.
    shown->stopAllActions();
    shown->setOpacity(255);
    shown->setVisible(true);
    // The last step hides the node because soundMarkShown() goes by visibility, not opacity. It
    // captures a plain pointer: a shared one would let the action keep alive the node it runs on.
    shown->runAction(engine::Sequence::create(
        engine::DelayTime::create(kSoundMarkSeconds), engine::FadeOut::create(kSoundMarkFadeSeconds),
        engine::CallFunc::create([node = shown.get()] { node->setVisible(false); })));
}

// A mark that is still fading counts as shown. Before attach() both pointers are null and the
// result is empty.
std::optional<bool> DesktopHost::soundMarkShown() const {
    if (soundOff_ && soundOff_->isVisible())
        return true;
    if (soundOn_ && soundOn_->isVisible())
        return false;
    return std::nullopt;
}

bool DesktopHost::onKey(int code) {
    // While one of the host's windows is up the game sees no key; the back key closes the
    // window, as it closes an advert or a dialog on a phone.
    const bool hostWindowUp = exitShown_ || gateShown_ || advertShowing_ || cannotOpenShown_;
    if (!hostWindowUp)
        return false;
    // One press closes one window, in the order of these tests: with the exit dialog and an advert
    // both up, the first press answers no and the second closes the advert.
    if (code == kBackKey) {
        if (exitShown_)
            answerExit(false);
        else if (cannotOpenShown_)
            closeCannotOpen();
        else if (gateShown_)
            cancelGate();
        else
            closeAdvert();
    }
    return true;
}

} // namespace host
