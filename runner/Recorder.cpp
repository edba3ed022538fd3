#include "runner/Recorder.h"

#include <cmath>

#include "runner/Script.h"
#include "engine/director/Director.h"

namespace runner {

namespace {

// Of the floats within a few units in the last place of `want`, the one that `roundTrip`
// takes back to `want` (`want` itself when none does).
template <class F>
float steadyUnder(float want, F roundTrip) {
    float below = want, above = want;
    for (int step = 0; step < 8; ++step) {
        if (roundTrip(below) == want) return below;
        if (roundTrip(above) == want) return above;
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
    }
    return want;
}


}  // namespace

engine::Vec2 replayableDesignPoint(engine::Vec2 view) {
    const engine::Director& d = engine::Director::instance();
    const engine::Vec2 want = d.convertToGL(view);
    // The two axes convert apart, so each is settled on its own.
    const float x = steadyUnder(want.x, [&](float c) { return d.convertToGL(d.convertToUI({c, want.y})).x; });
    const float y = steadyUnder(want.y, [&](float c) { return d.convertToGL(d.convertToUI({want.x, c})).y; });
    return {x, y};
}

Recorder::Recorder(const std::string& path, const std::string& replayCommand) : out_(path) {
    out_ << "# A recorded session. Replay it with\n#   " << replayCommand << " --script " << path << "\n";
    out_.flush();
}

void Recorder::writeFrames() {
    if (frames_ > 0) out_ << "frames " << frames_ << "\n";
    frames_ = 0;
}

void Recorder::input(const InputEvent& e) {
    Command cmd;
    switch (e.type) {
    case InputEvent::Type::Touch:
        if (e.id < 0 || e.id > kMaxScriptTouchId) return;  // more fingers than scripts name
        cmd.op = Op::Touch;
        cmd.touchId = e.id;
        cmd.phase = e.phase;
        cmd.from = replayableDesignPoint(e.view);
        break;
    case InputEvent::Type::Back: cmd.op = Op::Key; break;
    case InputEvent::Type::Background: cmd.op = Op::Background; break;
    case InputEvent::Type::Foreground: cmd.op = Op::Foreground; break;
    default: return;
    }
    writeFrames();
    // Flushed at once: a session that crashes, aborts or is killed still leaves a file that
    // replays it up to its last input.
    out_ << formatCommand(cmd) << "\n";
    out_.flush();
}

void Recorder::finish() {
    if (!out_.is_open()) return;
    writeFrames();
    out_.flush();
}

}  // namespace runner
