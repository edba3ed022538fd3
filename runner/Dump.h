#pragma once
// The dump of a scripted run: the whole observable state of the game as one JSON object
// (scene, time, sizes, globals, stored settings, the node tree, and the records of the
// audio, host, HTTP, message-box and log services), and the memory report (the textures
// held and the resident memory), which changes from machine to machine and so stays out of
// the dump. docs/scripting.md gives both formats.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace runner {

/// One process-wide global of the game, by its code name.
struct GlobalValue {
    std::string name;
    bool isFloat = false;
    double value = 0;
};

/// The globals of a table of views that name each one and point at its int or its float
/// (the game's own table, `game::globals`), in the table's order.
template <class View>
std::vector<GlobalValue> globalValuesOf(const View* views, int count) {
    std::vector<GlobalValue> out;
    for (int i = 0; i < count; ++i) {
        const View& v = views[i];
        if (v.floatValue) out.push_back({v.name, true, static_cast<double>(*v.floatValue)});
        else if (v.intValue) out.push_back({v.name, false, static_cast<double>(*v.intValue)});
    }
    return out;
}

/// The dump of the engine's state now, with the game's globals.
std::string dumpJson(const std::vector<GlobalValue>& globals);
/// Writes dumpJson to `path`; false (logged) when the file cannot be written.
bool writeDump(const std::string& path, const std::vector<GlobalValue>& globals);
/// The process's resident memory now, from /proc/self/status, in bytes (0 where the
/// system does not say).
struct ResidentMemory {
    std::size_t anonymous = 0;  // RssAnon: heap, decoded images, the rasteriser's textures
    std::size_t total = 0;      // VmRSS: the anonymous pages and the mapped files and libraries
    std::size_t peakTotal = 0;  // VmHWM: the highest VmRSS so far
};
ResidentMemory residentMemory();
/// The memory report: every living texture with its decoded and GPU bytes, their totals and
/// the resident memory, as one JSON object (docs/scripting.md gives the format).
std::string memoryJson();
/// Writes memoryJson to `path`; false (logged) when the file cannot be written.
bool writeMemoryReport(const std::string& path);
/// The C++ class of a node where it is a game or kit class ("SplashActivity"); "" for the
/// engine's own classes.
std::string gameClassName(const engine::Node& node);
/// The image file a sprite shows, or a menu item's normal image; "" for other nodes.
std::string imageOf(const engine::Node& node);
/// The running scene by the class of its first layer ("CAT_hair_salon"); "(none)" without one.
std::string runningSceneName();

}  // namespace runner
