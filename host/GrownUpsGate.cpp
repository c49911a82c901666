/*
 * Draws three different digits, shows them as words and compares each key press with the next one
 * expected. numbers_ and tapped_ hold the progress: ask() and press() change them, and show()
 * copies them to the pictures that build() made. Before build() the counting works without
 * pictures. The owner calls ask() for each new round and hears the result through passed_ or
 * cancelled_.
 */
#include "GrownUpsGate.h"

#include "actions/Action.h"
#include "nodes/Button.h"
#include "nodes/Node.h"
#include "nodes/Sprite.h"

#include <algorithm>

namespace host {

namespace {

// The strips the words and the digits are cut from, one cell a number from 1 down to 9.
constexpr const char* kWords = "Host/number-words.png";
constexpr engine::Size kWordCell{170, 56};
constexpr const char* kDigits = "Host/digits.png";
constexpr engine::Size kDigitCell{44, 50};
constexpr int kHighestDigit = 9;

// The cells lie one under another: digit 7 in cells 50 high starts at y = 300. A digit of 0 would
// give a negative y.
engine::Rect cell(engine::Size size, int digit) {
    return {0, size.height * static_cast<float>(digit - 1), size.width, size.height};
}

// Columns 0, 1 and 2 give -180, 0 and 180. Subtracting 1 centres a row of exactly three, so it
// depends on kNumbers.
float columnX(int column) { return (static_cast<float>(column) - 1) * GrownUpsGate::kColumnStep; }

} // namespace

GrownUpsGate::GrownUpsGate(std::function<void()> passed, std::function<void()> cancelled)
    : passed_(std::move(passed)), cancelled_(std::move(cancelled)) {}

std::shared_ptr<engine::Node> GrownUpsGate::build(engine::Vec2 centre) {
    // Stored before the keys are placed, since keyAt() reads it.
    centre_ = centre;
    auto gate = engine::Node::create();
    auto panel = engine::Sprite::create("Host/gate.png");
    panel->setPosition(centre);
    gate->addChild(panel);

    // The words hang on a node of their own, so press() can shake all three by moving that node
    // while the digits stay put.
    words_ = engine::Node::create();
    gate->addChild(words_);
    for (int i = 0; i < kNumbers; ++i) {
        const float x = centre.x + columnX(i);
        wordPictures_[i] = engine::Sprite::create(kWords, cell(kWordCell, 1));
        wordPictures_[i]->setPosition(x, centre.y + kWordsY);
        words_->addChild(wordPictures_[i]);
        entry_[i] = engine::Sprite::create(kDigits, cell(kDigitCell, 1));
        entry_[i]->setPosition(x, centre.y + kEntryY);
        gate->addChild(entry_[i]);
    }
    for (int digit = 1; digit <= kHighestDigit; ++digit) {
        auto key = engine::Button::create("Host/key.png");
        key->setPosition(keyAt(digit));
        auto face = engine::Sprite::create(kDigits, cell(kDigitCell, digit));
        face->setPosition(key->getContentSize().width / 2, key->getContentSize().height / 2);
        key->addChild(face);
        key->addTouchEventListener([this, digit](engine::Node*, engine::Button::Phase phase) {
            if (phase == engine::Button::Phase::Began)
                press(digit);
        });
        gate->addChild(key);
    }
    auto cancel = engine::Button::create("Host/cancel.png");
    cancel->setPosition(centre.x + kCancel.x, centre.y + kCancel.y);
    cancel->addTouchEventListener([this](engine::Node*, engine::Button::Phase phase) {
        if (phase == engine::Button::Phase::Ended && cancelled_)
            cancelled_();
    });
    gate->addChild(cancel);
    show();
    return gate;
}

// Digit 5 sits on the centre line, 1 lies 288 to its left and 9 lies 288 to its right.
engine::Vec2 GrownUpsGate::keyAt(int digit) const {
    return {centre_.x + (static_cast<float>(digit) - 5) * kKeyStep, centre_.y + kKeysY};
}

void GrownUpsGate::ask() {
    // Three different numbers, so that each word is found once on the keys.
    std::array<int, kHighestDigit> digits{};
    for (int i = 0; i < kHighestDigit; ++i)
        digits[i] = i + 1;
    // Slot i swaps with a random slot from i to 8, so a digit already taken cannot return. If the
    // first draw is 6, digit 7 moves to slot 0 and digit 1 to slot 6, where later draws can still
    // find it.
    for (int i = 0; i < kNumbers; ++i) {
        std::swap(digits[i], digits[random_.randomInt(i, kHighestDigit - 1)]);
        numbers_[i] = digits[i];
    }
    tapped_ = 0;
    show();
}

void GrownUpsGate::press(int digit) {
    // After the third right digit, presses are ignored until ask() resets tapped_, so passed_ runs
    // once a round.
    if (tapped_ >= kNumbers)
        return;
    if (digit != numbers_[tapped_]) {
        ask();
        if (words_) {
            // A shake says "not that one" without words a child would need to read.
            words_->stopAllActions();
            // A shake cut short leaves the node off its place. The moves add up to 0 (12 - 24 +
            // 12), so the next one ends where it starts.
            words_->setPosition(0, 0);
            words_->runAction(engine::Sequence::create(engine::MoveBy::create(0.05, {12, 0}),
                                                       engine::MoveBy::create(0.1, {-24, 0}),
                                                       engine::MoveBy::create(0.05, {12, 0})));
        }
        return;
    }
    ++tapped_;
    show();
    if (tapped_ == kNumbers && passed_)
        passed_();
}

// The entry pictures get their digits at once but stay hidden until tapped: with tapped_ at 1,
// only the first shows.
void GrownUpsGate::show() {
    if (!words_)
        return;
    for (int i = 0; i < kNumbers; ++i) {
        wordPictures_[i]->setTextureRect(cell(kWordCell, numbers_[i]));
        entry_[i]->setTextureRect(cell(kDigitCell, numbers_[i]));
        entry_[i]->setVisible(i < tapped_);
    }
}

} // namespace host
