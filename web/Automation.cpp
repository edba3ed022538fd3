#include "web/Automation.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "Classes/AppDelegate.h"
#include "Classes/Globals.h"
#include "Classes/demoClass.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/render/GlesRenderer.h"
#include "hosted/NativeEntry.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "runner/Dump.h"
#include "runner/ExitStatus.h"
#include "runner/Invariants.h"
#include "runner/PngFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace web {

namespace {

constexpr int kFramesPerSlice = 30;  // a long wait is played a half second at a time

engine::GlesRenderer* backend() { return dynamic_cast<engine::GlesRenderer*>(&engine::Director::instance().renderer()); }

std::vector<runner::GlobalValue> gameGlobals() {
    int count = 0;
    const game::GlobalView* views = game::globals(&count);
    return runner::globalValuesOf(views, count);
}

// The game driven as the desktop's headless runs drive it: the director stepped at the fixed
// step, touches converted from design units as real input is, screenshots drawn to be read
// back and written as PNG files.
class PageHost final : public runner::ScriptHost {
public:
    void frame() override { engine::Director::instance().mainLoop(runner::kScriptStep); }
    void touch(engine::TouchPhase phase, engine::Vec2 design) override { fingerTouch(0, phase, design); }
    void fingerTouch(int id, engine::TouchPhase phase, engine::Vec2 design) override {
        engine::Director& director = engine::Director::instance();
        director.handleTouch(phase, id, director.convertToUI(design));
    }
    void backKey() override { engine::Director::instance().handleBackKey(); }
    void enterBackground() override { game::nativeEnterBackground(); }
    void enterForeground() override { game::nativeEnterForeground(); }
    void native(runner::NativeCall call, const std::string& text) override {
        switch (call) {
        case runner::NativeCall::ScaleMyView: game::nativeScaleMyView(text); break;
        case runner::NativeCall::IsAdColonyAdAvailable: game::nativeIsAdColonyAdAvailable(); break;
        case runner::NativeCall::AdColonyVideoShown: game::nativeAdColonyVideoShown(); break;
        }
    }
    bool screenshot(const std::string& path) override {
        engine::GlesRenderer* gles = backend();
        if (!gles) return false;
        gles->drawToRead(engine::Director::instance().drawList());
        const engine::Size size = gles->outputSize();
        return runner::writePngFile(path, static_cast<int>(size.width), static_cast<int>(size.height),
                                    [gles](int top, int count, std::vector<std::uint8_t>& rows) { return gles->readRows(top, count, rows); });
    }
    bool dump(const std::string& path) override { return runner::writeDump(path, gameGlobals()); }
    bool stopRequested() const override { return engine::Director::instance().hasEnded(); }
};

// The device's language changed to `code`: the game decides its language again, as at launch.
void applyLanguage(const std::string& code) {
    AppDelegate::setDeviceLanguage(code);
    LanguageID = AppDelegate::decideLanguage(code);
    demoClass::My_LanguageCodeIs(LanguageID);
}

bool isOutput(runner::Op op) { return op == runner::Op::Screenshot || op == runner::Op::Dump || op == runner::Op::Memory; }

}  // namespace

struct Automation::Run {
    runner::Script script;
    std::size_t next = 0;
    PageHost page;
    runner::CheckedHost checked{page};
    bool drewEveryFrame = true;
};

Automation::Automation() = default;
Automation::~Automation() = default;

Automation& automation() {
    static Automation the;
    return the;
}

bool Automation::begin(std::string_view text, std::optional<std::uint64_t> seed, const std::string& language) {
    if (running_) return false;
    end();
    status_ = runner::kExitOk;
    error_.clear();
    runner::ScriptError parseError;
    std::optional<runner::Script> parsed = runner::parseScript(text, "script", &parseError);
    if (!parsed) {
        status_ = runner::kExitBadScript;
        error_ = parseError.message;
        return false;
    }
    auto run = std::make_unique<Run>();
    run->script.name = parsed->name;
    folder_ = root_ + "/run-" + std::to_string(++runs_);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // Each file the script writes gets a name of the run's own (so that no path of the
    // script's reaches outside the folder) and is reported under the path the script gave;
    // a path written twice keeps its last content, as a file would.
    for (runner::Command& cmd : parsed->commands) {
        if (isOutput(cmd.op)) {
            Output out;
            out.key = cmd.text;
            out.picture = cmd.op == runner::Op::Screenshot;
            out.file = folder_ + "/" + std::to_string(outputs_.size()) + (out.picture ? ".png" : ".json");
            cmd.text = out.file;
            outputs_.push_back(std::move(out));
        }
        if ((cmd.op == runner::Op::Wait || cmd.op == runner::Op::Frames) && cmd.count > kFramesPerSlice) {
            for (int left = cmd.count; left > 0; left -= kFramesPerSlice) {
                runner::Command part = cmd;
                part.op = runner::Op::Frames;
                part.count = std::min(left, kFramesPerSlice);
                run->script.commands.push_back(part);
            }
            continue;
        }
        run->script.commands.push_back(std::move(cmd));
    }
    // The page's fingers still down are cancelled, as when the application loses focus: the
    // page's input is ignored while the script plays, so their ends would never arrive.
    engine::Director::instance().cancelAllTouches();
    if (seed) {
        engine::random::seed(*seed);
        std::srand(static_cast<unsigned>(*seed));
    }
    if (!language.empty()) applyLanguage(language);
    // As headless runs do, frames are drawn only for screenshots and once a slice (to show how far it got).
    if (engine::GlesRenderer* gles = backend()) {
        run->drewEveryFrame = gles->drawsEveryFrame();
        gles->setDrawEveryFrame(false);
    }
    run_ = std::move(run);
    running_ = true;
    return true;
}

bool Automation::step(double budgetSeconds) {
    if (!running_) return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
    do {
        if (run_->next == run_->script.commands.size()) {
            finish(runner::kExitOk, {});
            return false;
        }
        const runner::Command& cmd = run_->script.commands[run_->next++];
        const runner::RunResult r = runner::runCommand(run_->script, cmd, run_->checked, {});
        if (r.end == runner::RunResult::End::Failed) {
            std::string message = r.error;
            // The message names the file as the script gave it.
            for (const Output& out : outputs_)
                if (const std::size_t at = message.find(out.file); at != std::string::npos) message.replace(at, out.file.size(), out.key);
            finish(runner::kExitFailure, message);
            return false;
        }
        if (r.end != runner::RunResult::End::Finished) {
            finish(runner::kExitOk, {});
            return false;
        }
    } while (Clock::now() < until);
    if (engine::GlesRenderer* gles = backend()) gles->drawToRead(engine::Director::instance().drawList());
    return true;
}

void Automation::finish(int status, const std::string& error) {
    status_ = status;
    error_ = error;
    if (engine::GlesRenderer* gles = backend()) {
        gles->setDrawEveryFrame(run_->drewEveryFrame);
        gles->drawToRead(engine::Director::instance().drawList());
    }
    run_.reset();
    running_ = false;
    if (!error.empty()) engine::log("Automation: %s", error.c_str());
}

std::string Automation::resultJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("status");
    w.Int(status_);
    w.Key("error");
    w.String(error_.c_str(), static_cast<rapidjson::SizeType>(error_.size()));
    w.Key("outputs");
    w.StartArray();
    std::error_code ec;
    for (const Output& out : outputs_) {
        if (!std::filesystem::exists(out.file, ec)) continue;  // not reached, or a failed write
        w.StartObject();
        w.Key("key");
        w.String(out.key.c_str(), static_cast<rapidjson::SizeType>(out.key.size()));
        w.Key("file");
        w.String(out.file.c_str(), static_cast<rapidjson::SizeType>(out.file.size()));
        w.Key("picture");
        w.Bool(out.picture);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return buffer.GetString();
}

void Automation::end() {
    if (running_) return;
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    folder_.clear();
    outputs_.clear();
}

}  // namespace web

#ifdef __EMSCRIPTEN__
// The calls web/automation.js makes. Strings returned stay valid until the next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE int tb_automation_ready() { return engine::Director::instance().runningScene() != nullptr; }

// `seed` is decimal text ("" for none); 1 when the run started, else 0 (the result says why).
EMSCRIPTEN_KEEPALIVE int tb_automation_begin(const char* text, const char* seed, const char* language) {
    std::optional<std::uint64_t> seedValue;
    if (seed && *seed) seedValue = std::strtoull(seed, nullptr, 10);
    return web::automation().begin(text ? text : "", seedValue, language ? language : "") ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int tb_automation_step(double budgetMs) { return web::automation().step(budgetMs / 1000.0) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int tb_automation_running() { return web::automation().running() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const char* tb_automation_result() {
    static std::string held;
    held = web::automation().resultJson();
    return held.c_str();
}

EMSCRIPTEN_KEEPALIVE void tb_automation_end() { web::automation().end(); }
}
#endif
