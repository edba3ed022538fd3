#pragma once
// What the salon tests share: the salon running on the real resource pack at 768 x 1024 with
// every sound recorded and the host's call record cleared, a printer for points, and the
// player's moves: the salon ready for touches, panel drags, taps on tools and strokes over
// the hair, all through real touch dispatch at screen (design) points.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CAT_hair_salon.h"
#include "Globals.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "engine/nodes/Sprite.h"
#include "tests/Classes/SceneTest.h"
#include "tests/support/Harness.h"

namespace salontest {

class Salon : public gametest::SceneTest {
protected:
    /// Runs a new salon scene (one frame) and returns its layer.
    CAT_hair_salon* open() {
        h.run(CAT_hair_salon::scene());
        return running<CAT_hair_salon>();
    }
    /// A new salon (in place of the one running, if any) once its touches are on and the
    /// panel rests on page 1.
    CAT_hair_salon* ready() {
        present(CAT_hair_salon::scene());
        h.wait(3);
        return salon();
    }

    /// Where a point of the salon layer shows on the screen (the same point unless the view is scaled).
    engine::Vec2 screen(engine::Vec2 layerPoint) const { return salon()->convertToWorldSpace(layerPoint); }
    static CAT_hair_salon* salon() { return running<CAT_hair_salon>(); }

    /// A drag on empty panel space along the bottom from x0 to x1 (layer units), then `settle`
    /// seconds (by default the whole settle).
    void panelDrag(float x0, float x1, float settle = 0.3f) {
        h.down(screen({x0, 40}));
        h.frames(1);
        h.move(screen({x1, 40}));
        h.frames(1);
        h.up(screen({x1, 40}));
        h.wait(settle);
    }
    /// Turns the panel forward to `page` (from page 1), a long leftward drag for each page.
    void toPage(int page) {
        while (salon()->panel.page() < page) panelDrag(720, 400);
    }
    /// A tap on a tool of the page on show, at its place on the screen.
    void tapTool(const engine::Node* tool) {
        const engine::Rect box = tool->boundingBox();
        h.tap(tool->parent()->convertToWorldSpace({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2}));
    }
    /// A stroke over the hair: down at the first layer point, a move to each point, up at the last.
    void stroke(std::initializer_list<engine::Vec2> points) {
        const engine::Vec2* p = points.begin();
        h.down(screen(*p));
        h.frames(1);
        for (; p != points.end(); ++p) {
            h.move(screen(*p));
            h.frames(1);
        }
        h.up(screen(*(points.end() - 1)));
        h.frames(1);
    }
    /// The files of the effects played since the records were last cleared.
    std::vector<std::string> played() const {
        std::vector<std::string> files;
        for (const engine::AudioRecord& r : audio->records())
            if (r.op == "playEffect") files.push_back(r.file + (r.loop ? " (loop)" : ""));
        return files;
    }
};

/// The salon ready for touches in every test, and a tool picked from its page.
class ReadySalon : public Salon {
protected:
    CAT_hair_salon* s = nullptr;
    void SetUp() override {
        Salon::SetUp();
        s = ready();
    }
    /// Selects a tool: its page, then a tap on it.
    void pick(int page, VYRImage* CAT_hair_salon::*tool) {
        toPage(page);
        tapTool(s->*tool);
    }
};

/// The image file a sprite shows ("" for other nodes).
inline std::string imageOf(const engine::Node* n) {
    auto* s = dynamic_cast<const engine::Sprite*>(n);
    return s ? s->imageFile() : std::string();
}

}  // namespace salontest
