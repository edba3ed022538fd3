#pragma once
// The headless test harness: a fresh director at a chosen frame size with the 768 x 1024
// exact-fit design resolution, time advanced in fixed steps, touches injected at design
// points through the same view conversion that real input takes, and node finders.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/nodes/Node.h"

namespace engine {
class Scene;
/// Prints points and sizes readably in test failures.
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
}

namespace engine::testing {

class Harness {
public:
    /// Starts from a clean engine. `resourceRoot` empty: a fresh temporary folder. The stored
    /// settings start empty in a temporary folder of their own (removed at the end), so no test
    /// reads or writes the user's real settings or another test's; a test that opened a folder
    /// of its own before making the harness keeps it.
    explicit Harness(Size frame = {768, 1024}, std::string resourceRoot = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    /// The folder resources are looked up in.
    const std::string& resourceRoot() const { return root_; }
    /// Writes a PNG of w x h pixels (one flat colour) into the resource folder.
    void addImage(const std::string& name, int w, int h) const;

    /// Runs `scene` as the first scene and steps one frame so that it is running.
    void run(Scene* scene);
    /// Steps `n` frames of `dt` seconds.
    void frames(int n = 1);
    /// Steps frames for `seconds` of game time (rounded to whole frames).
    void wait(float seconds);
    static constexpr float dt = 1.0f / 60.0f;

    /// Touch phases at design points; each is followed by no frame (call frames()).
    void down(Vec2 p, int id = 0);
    void move(Vec2 p, int id = 0);
    void up(Vec2 p, int id = 0);
    /// Down, one frame, up, one frame.
    void tap(Vec2 p, int id = 0);
    /// The back key, then one frame.
    void back();

    /// The view pixel of a design point under the current frame size.
    static Vec2 toView(Vec2 design);

private:
    std::string root_;
    std::string settings_;
    bool ownsRoot_ = false;
};

/// Makes a new empty folder named `prefix` plus six random characters in the system's
/// temporary folder; empty when it cannot be made.
std::string makeTempFolder(const char* prefix = "tb-test-");

/// Depth-first search from `root` (root included) in drawing order.
std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& match);
Node* findFirst(Node* root, const std::function<bool(Node*)>& match);
/// Sprites (and menu items by their normal image) showing the image file.
std::vector<Node*> findByImage(Node* root, const std::string& file);
Node* findByTag(Node* root, int tag);
template <class T>
std::vector<T*> findByClass(Node* root) {
    std::vector<T*> out;
    for (Node* n : findAll(root, [](Node* x) { return dynamic_cast<T*>(x) != nullptr; })) out.push_back(dynamic_cast<T*>(n));
    return out;
}

/// The bytes of a PNG file whose header claims `w` x `h` pixels, with no pixel data behind it.
std::string pngClaiming(std::uint32_t w, std::uint32_t h);

/// Writes a PNG file of one flat colour (for fixtures).
bool writePng(const std::string& path, int w, int h, unsigned char r = 200, unsigned char g = 120, unsigned char b = 80,
              unsigned char a = 255);

}  // namespace engine::testing
