// The script parser on any text: it must not crash, and every script it accepts must
// print (formatCommand) to lines that parse back to the same commands.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runner/Script.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    runner::ScriptError error;
    const auto script = runner::parseScript(text, "fuzz.script", &error);
    if (!script) {
        fuzz::require(error.message.starts_with("fuzz.script:"), "a rejected script names its file and line");
        return 0;
    }
    std::string printed;
    for (const runner::Command& c : script->commands) printed += runner::formatCommand(c) + "\n";
    const auto again = runner::parseScript(printed, "printed.script", &error);
    fuzz::require(again.has_value(), "a printed script parses");
    fuzz::require(again->commands.size() == script->commands.size(), "a printed script keeps every command");
    for (std::size_t i = 0; i < script->commands.size(); ++i)
        fuzz::require(runner::sameCommand(again->commands[i], script->commands[i]), "a printed command reads back the same");
    return 0;
}
