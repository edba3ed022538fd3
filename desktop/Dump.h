#pragma once
// The dump of a scripted run: the whole observable state of the game as one JSON object
// (scene, time, sizes, globals, stored settings, the node tree, and the records of the
// audio, host, HTTP, message-box and log services). docs/scripting.md gives the format.
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace desktop {

/// One process-wide global of the game, by its code name.
struct GlobalValue {
    std::string name;
    bool isFloat = false;
    double value = 0;
};

/// The dump of the engine's state now, with the game's globals.
std::string dumpJson(const std::vector<GlobalValue>& globals);
/// Writes dumpJson to `path`; false (logged) when the file cannot be written.
bool writeDump(const std::string& path, const std::vector<GlobalValue>& globals);
/// The C++ class of a node where it is a game or kit class ("SplashActivity"); "" for the
/// engine's own classes.
std::string gameClassName(const engine::Node& node);
/// The image file a sprite shows, or a menu item's normal image; "" for other nodes.
std::string imageOf(const engine::Node& node);
/// The running scene by the class of its first layer ("CAT_hair_salon"); "(none)" without one.
std::string runningSceneName();

}  // namespace desktop
