#include "ToolPanel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "VYRActions.h"
#include "VYRDesign.h"
#include "VYRLayer.h"

bool ToolPanelScene::canLead(const engine::Touch&) const { return true; }

ToolPanel::ToolPanel(const Rules& rules, ToolPanelScene& scene) : rules_(rules), scene_(scene), mode_(rules.modeAtStart) {}

void ToolPanel::attach(VYRLayer* strip, std::span<VYRLayer* const> pages) {
    strip_ = strip;
    pages_ = pages;
}

float ToolPanel::units(float design) const { return design * fx(); }

float ToolPanel::restX(int page) const { return -units(rules_.pageWidth) * static_cast<float>(page - 1); }

// --- fingers ----------------------------------------------------------------------------------

void ToolPanel::touchesBegan(const engine::TouchList& touches) {
    for (const engine::Touch* touch : touches) fingerDown(*touch);
}

void ToolPanel::fingerDown(const engine::Touch& touch) {
    if (lead_ != kNoFinger && holds_) return;  // one finger holds the tool or the panel: others rest
    if (!scene_.canLead(touch)) return;
    if (lead_ != kNoFinger) {
        // The lead held nothing: it gives way, and what its touch did to the panel ends with it.
        lead_ = kNoFinger;
        scene_.leadEnded(nullptr, ToolPanelScene::End::GaveWay);
        startX_ = beforeLead_.startX;
        distance_ = beforeLead_.distance;
    }
    lead_ = touch.id();
    holds_ = false;
    beforeLead_ = {startX_, distance_};
    scene_.leadBegan(touch);
    noteHolding();
}

const engine::Touch* ToolPanel::leadIn(const engine::TouchList& touches) const {
    if (lead_ == kNoFinger) return nullptr;
    for (const engine::Touch* touch : touches)
        if (touch->id() == lead_) return touch;
    return nullptr;
}

void ToolPanel::touchesMoved(const engine::TouchList& touches) {
    const engine::Touch* touch = leadIn(touches);
    if (!touch) return;
    scene_.leadMoved(*touch);
    noteHolding();
}

void ToolPanel::touchesEnded(const engine::TouchList& touches) { endLead(touches, ToolPanelScene::End::Lifted); }

void ToolPanel::touchesCancelled(const engine::TouchList& touches) { endLead(touches, ToolPanelScene::End::Cancelled); }

void ToolPanel::endLead(const engine::TouchList& touches, ToolPanelScene::End how) {
    const engine::Touch* touch = leadIn(touches);
    if (!touch) return;
    lead_ = kNoFinger;
    holds_ = false;
    scene_.leadEnded(touch, how);
}

void ToolPanel::noteHolding() {
    if (lead_ != kNoFinger && (pastSlop_ || scene_.leadHoldsTool())) holds_ = true;
}

// --- the panel ----------------------------------------------------------------------------------

int ToolPanel::pageUnder(engine::Vec2 p) const {
    if (!strip_ || !strip_->parent()) return page_;
    const std::optional<engine::Vec2> local = strip_->hitPoint(strip_->parent()->convertToWorldSpace(p));
    if (!local) return page_;
    auto under = [&](int page) {
        const engine::Rect box = pages_[static_cast<std::size_t>(page - 1)]->boundingBox();
        return local->x >= box.minX() && local->x <= box.maxX();
    };
    if (under(page_)) return page_;
    for (int page = 1; page <= static_cast<int>(pages_.size()); ++page)
        if (under(page)) return page;
    return page_;
}

bool ToolPanel::settling() const { return strip_ && strip_->numberOfRunningActions() > 0; }

ToolPanel::Began ToolPanel::touchBegan(engine::Vec2 p) {
    Began began;
    taken_ = false;
    pastSlop_ = false;
    if (!strip_ || !strip_->boundingBox().containsPoint(p)) return began;
    began.onPanel = true;
    mode_ = kDragMode;
    forward_ = back_ = 0;
    startX_ = p.x;
    const int shown = page_;
    const int under = pageUnder(p);
    began.page = scene_.touchOnPage(under);
    if (began.page.tookTool) {
        mode_ = kRestMode;
        // A tool taken from the page that was leaving brings that page back under the finger
        // (unless the tool opened a page of its own).
        const int from = began.page.fromPage ? began.page.fromPage : under;
        if (page_ == shown && from != page_) {
            page_ = from;
            slideTo(from);
        }
    } else if (settling()) {
        take();  // a touch on empty space holds the panel where it is drawn
    }
    return began;
}

void ToolPanel::take() {
    strip_->stopAllActions();
    takenX_ = strip_->position().x;
    taken_ = true;
}

void ToolPanel::touchMoved(engine::Vec2 p) {
    if (mode_ != kDragMode) return;
    const float x = p.x;
    const bool inBand = p.y <= units(rules_.band);
    if (inBand && x != startX_) {
        // The first direction taken locks the other out for the rest of the touch.
        const bool left = x < startX_;
        if (left ? back_ == 0 : forward_ == 0) {
            if (!taken_) take();
            distance_ = startX_ - x;
            strip_->setPosition(takenX_ + (x - startX_), 0);
            if (std::fabs(x - startX_) > units(kSlop)) pastSlop_ = true;
            (left ? swipeForward_ : swipeBack_) = 1;
            (left ? forward_ : back_) = 1;
        }
    }
    if (rules_.bandEndsDrag && (x == startX_ || !inBand)) mode_ = kRestMode;
}

float ToolPanel::travel(bool forward) const {
    // At rest when the touch took the strip, both are the same; from a settling move the
    // strip may lie further from its page than the finger went.
    const float fromPage = restX(page_) - (taken_ ? strip_->position().x : restX(page_));
    return forward ? std::max(distance_, fromPage) : std::min(distance_, fromPage);
}

void ToolPanel::touchEnded() {
    const float turn = units(rules_.turnDistance);
    const int left = page_;
    if (swipeForward_ && travel(true) >= turn && page_ < rules_.pages) ++page_;
    else if (swipeBack_ && travel(false) <= -turn && page_ > 1) --page_;
    if (swipeForward_ || swipeBack_ || taken_) slideTo(page_);
    swipeForward_ = swipeBack_ = 0;
    forward_ = back_ = 0;
    taken_ = false;
    pastSlop_ = false;
    // Whatever the touch was (a tap, a drag, a touch on a tool), it is over.
    mode_ = kRestMode;
    if (page_ != left) scene_.pageLeft(left, page_);
}

void ToolPanel::slideTo(int page) {
    strip_->stopAllActions();
    engine::Action* settle = VYRMoveTo::applyMove(kSettleSeconds, restX(page), 0);
    settle->setTag(kSettleTag);
    strip_->applyAction(settle);
}

void ToolPanel::jumpTo(int page, float x) {
    page_ = page;
    strip_->stopAllActions();
    strip_->applyPosition(x, 0);
}
