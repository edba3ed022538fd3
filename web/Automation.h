#pragma once
// The page's automation: a script in the runner's script language (docs/scripting.md),
// played at the fixed step of 1/60 s from the state the game is in, a slice at a time so
// that the page stays responsive between slices. The page's JS side (web/automation.js)
// starts a run, calls step() until it is over, then reads the screenshots and dumps the run
// wrote into a folder of its own in the in-memory file system. One run at a time; a run
// borrows the director and the game for its length, and the folder lives until end().
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runner/Script.h"

namespace web {

class Automation {
public:
    /// What a run wrote: the path as the script gave it, and where its bytes are now.
    struct Output {
        std::string key;   // "shots/01-splash.png"
        std::string file;  // "/automation/run-1/0.png"
        bool picture = false;  // a screenshot (PNG), else a dump or memory report (JSON)
    };

    Automation();
    ~Automation();
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    /// Parses `text` and, when it parses, starts playing it: cancels the touches still down,
    /// seeds every random source with `seed` and makes `language` the device's language,
    /// where given. False when a run is
    /// under way already or the text does not parse (then the result says why).
    bool begin(std::string_view text, std::optional<std::uint64_t> seed, const std::string& language);
    /// Plays commands for about `budgetSeconds` (one command at least); whether more remain.
    bool step(double budgetSeconds);
    /// Whether a run is under way (the page's own input and frames wait meanwhile).
    bool running() const { return running_; }
    /// The last run's end: the runner's exit status (0, 1 or 2, as for --script), the message
    /// of a failure, and what it wrote, as JSON: {"status", "error", "outputs": [{"key", "file", "picture"}]}.
    std::string resultJson() const;
    /// Removes the last run's folder and what it wrote.
    void end();
    /// The folder the runs' folders are made in: "/automation" (the page's in-memory file
    /// system) unless set; a native test sets one of its own.
    void setFolderRoot(std::string root) { root_ = std::move(root); }

private:
    struct Run;
    void finish(int status, const std::string& error);

    std::unique_ptr<Run> run_;
    bool running_ = false;
    int runs_ = 0;
    int status_ = 0;
    std::string error_;
    std::vector<Output> outputs_;
    std::string folder_;
    std::string root_ = "/automation";
};

/// The page's one automation.
Automation& automation();

/// Whether a script is playing now: the platform layer then neither steps the game on its
/// own frames nor hands it the page's input.
inline bool scriptPlaying() { return automation().running(); }

}  // namespace web
