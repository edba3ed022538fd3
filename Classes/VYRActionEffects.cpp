/*
 * Turns an effect number into actions run on a node: the eight slides share one table-driven
 * routine, while pulse, shake and squash have their own. Slides and the shake measure from the
 * node's position at the moment of the call, so starting one while another is still moving the
 * node takes the displaced spot as home. Pulse and squash end at scale fb(), whatever scale the
 * node had before.
 */
#include "VYRActionEffects.h"

#include <array>
#include <vector>

#include "VYRDesign.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Node.h"

namespace {

enum class Curve { BackOut, BounceOut, BackIn };

// Kinds 0 to 7: where the node goes, in window sizes, and whether it starts there and
// comes back (enter) or goes there and stays (exit).
struct Slide {
    float dx, dy;  // offset in window widths and heights
    bool enter;
    Curve curve;
};
// Indexed directly by kind, so the row order must match ActionEffects 0 to 7.
constexpr std::array<Slide, 8> kSlides{{
    {0, 1, true, Curve::BackOut},     // EnterFromTop
    {0, -1, true, Curve::BackOut},    // EnterFromBottom
    {-1, 0, true, Curve::BackOut},    // EnterFromLeft
    {1, 0, true, Curve::BounceOut},   // EnterFromRight
    {0, 1, false, Curve::BackIn},     // ExitToTop
    {0, -1, false, Curve::BackIn},    // ExitToBottom
    {-1, 0, false, Curve::BackIn},    // ExitToLeft
    {1, 0, false, Curve::BackIn},     // ExitToRight
}};

// The shake's steps, offsets from the node's place in design units, 0.03 s each.
constexpr float kShakeStep = 0.03f;
// Each offset counts from home, not from the previous step; the closing {0, 0} puts the node back.
constexpr std::array<engine::Vec2, 16> kShakeOffsets{{
    {3, 3}, {0, -4}, {-5, 0}, {3, 1}, {3, 3}, {0, -5}, {-5, 0}, {3, 3},
    {0, -4}, {-5, 0}, {3, 3}, {3, 3}, {0, -4}, {-5, 0}, {3, 3}, {0, 0},
}};

constexpr float kPulseScale = 0.8f;
constexpr float kSquashScale = 0.9f;

engine::ActionInterval* eased(Curve c, engine::ActionInterval* a) {
    switch (c) {
        case Curve::BackOut: return engine::Ease::backOut(a);
        case Curve::BounceOut: return engine::Ease::bounceOut(a);
        case Curve::BackIn: return engine::Ease::backIn(a);
    }
    return a;
}

void slide(engine::Node* node, float d, float delay, const Slide& s) {
    const engine::Vec2 home = node->position();
    const engine::Size win = engine::Director::instance().winSize();
    const engine::Vec2 away = home + engine::Vec2{s.dx * win.width, s.dy * win.height};
    // An entering node jumps away before the delay, so it waits out of place. With a 768-wide
    // window and home x = 384, EnterFromLeft puts it at -384, then moves it to 384.
    if (s.enter) node->setPosition(away);
    auto* move = engine::MoveTo::create(d, s.enter ? home : away);
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), eased(s.curve, move)));
}

void pulse(engine::Node* node, float d, float delay) {
    const float b = fb();
    node->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::ScaleTo::create(d, kPulseScale * b), engine::ScaleTo::create(d, b)}));
}

void shake(engine::Node* node, float delay) {
    const engine::Vec2 home = node->position();
    const float sx = fx(), sy = fy();
    std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(delay)};
    for (engine::Vec2 o : kShakeOffsets)
        steps.push_back(engine::MoveTo::create(kShakeStep, home + engine::Vec2{o.x * sx, o.y * sy}));
    node->runAction(engine::Sequence::create(std::move(steps)));
}

void squash(engine::Node* node, float d) {
    const float b = fb();
    // With b = 1 the x and y scales go to 0.9 and 1, then 1 and 0.9, then 1 and 1.
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(d, kSquashScale * b, b),
                                              engine::ScaleTo::create(d, b, kSquashScale * b),
                                              engine::ScaleTo::create(d, b)}));
}

}  // namespace

void VYRActionEffects::VYREntryAction(engine::Node* node, float d, float delay, int kind) {
    // Negative kinds must stop here: they would pass the size test below and become huge indexes
    // in the cast.
    if (!node || kind < 0) return;
    if (kind < static_cast<int>(kSlides.size())) slide(node, d, delay, kSlides[static_cast<std::size_t>(kind)]);
    else if (kind == Pulse) pulse(node, d, delay);
    else if (kind == Shake) shake(node, delay);
    else if (kind == Squash) squash(node, d);
}

void VYRActionEffects::VYREntryAction(engine::Node* node, float d, int kind) { VYREntryAction(node, d, 0, kind); }

// Duration 0 does not shorten Shake, which keeps its own step time.
void VYRActionEffects::VYREntryAction(engine::Node* node, int kind) { VYREntryAction(node, 0, 0, kind); }
