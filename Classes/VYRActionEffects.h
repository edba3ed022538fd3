#pragma once
// Canned entry and exit effects that any sprite, image button or menu can run; the node
// is used only through its position and scale. Each effect starts on the node at once.
//     VYRActionEffects::VYREntryAction(item, 0.1f, 0.1f, Squash);   // a 0.3 s squash
namespace engine {
class Node;
}

/// The kind of a canned effect. Values above 10 select nothing.
enum ActionEffects : int {
    EnterFromTop = 0,     ///< moved up by the window height, eases back (back-out)
    EnterFromBottom = 1,  ///< moved down by the window height, eases back (back-out)
    EnterFromLeft = 2,    ///< moved left by the window width, eases back (back-out)
    EnterFromRight = 3,   ///< moved right by the window width, bounces back (bounce-out)
    ExitToTop = 4,        ///< moves up by the window height (back-in) and stays
    ExitToBottom = 5,     ///< moves down by the window height
    ExitToLeft = 6,       ///< moves left by the window width
    ExitToRight = 7,      ///< moves right by the window width
    Pulse = 8,            ///< scales to 0.8 of the button factor and back, d seconds each
    Shake = 9,            ///< sixteen 0.03 s steps around its place (0.48 s; d unused)
    Squash = 10,          ///< squeezes horizontally, then vertically, then back (3 x d; delay unused)
};

class VYRActionEffects {
public:
    /// Starts effect `kind` on `node`: `delay` seconds of wait (where the kind has one), then `d` seconds of motion.
    static void VYREntryAction(engine::Node* node, float d, float delay, int kind);
    /// The same with no delay.
    static void VYREntryAction(engine::Node* node, float d, int kind);
    /// The same with duration 0 and no delay.
    static void VYREntryAction(engine::Node* node, int kind);
};
