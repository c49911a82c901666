#pragma once

#include "math/Geometry.h"
#include "util/Random.h"

#include <array>
#include <functional>
#include <memory>

namespace engine {
class Node;
class Sprite;
} // namespace engine

namespace host {

// What stands between a child and a store page: three numbers written in words ("seven, two,
// five") to be tapped in order on a row of the digits 1 to 9. A grown-up reads them at a glance;
// a child who cannot read yet has one chance in 729 per try, and a wrong digit starts again with
// three new numbers. A key acts as it is pressed, so that the finger lifting from the last one
// is the grown-up's gesture a browser asks for before it opens a tab.
class GrownUpsGate {
public:
    static constexpr int kNumbers = 3;
    // The panel's size and where its parts sit, from its centre (the pictures' sources agree).
    static constexpr float kWordsY = 34;
    static constexpr float kEntryY = -27;
    static constexpr float kColumnStep = 180;
    static constexpr float kKeysY = -120;
    static constexpr float kKeyStep = 72;
    static constexpr engine::Vec2 kCancel{310, 190};

    // passed: the numbers were tapped in order; cancelled: the cross.
    GrownUpsGate(std::function<void()> passed, std::function<void()> cancelled);

    // The gate's pictures, centred at centre; built once, shown by its owner.
    std::shared_ptr<engine::Node> build(engine::Vec2 centre);
    void seed(std::uint64_t seed) { random_.seed(seed); }

    // New numbers to tap, nothing tapped yet.
    void ask();
    const std::array<int, kNumbers>& numbers() const { return numbers_; }
    // How many of the numbers have been tapped in order so far.
    int tapped() const { return tapped_; }
    // What pressing the key of that digit (1 to 9) does.
    void press(int digit);
    // Where the key of that digit is, in design points.
    engine::Vec2 keyAt(int digit) const;

private:
    void show();

    std::function<void()> passed_;
    std::function<void()> cancelled_;
    engine::Random random_;
    std::array<int, kNumbers> numbers_{1, 2, 3};
    int tapped_ = 0;
    engine::Vec2 centre_;
    std::shared_ptr<engine::Node> words_;
    std::array<std::shared_ptr<engine::Sprite>, kNumbers> wordPictures_;
    std::array<std::shared_ptr<engine::Sprite>, kNumbers> entry_;
};

} // namespace host
