#pragma once
// The press animation run on a pressed button: it turns while flattening, then jumps
// back to full size with another half turn, and ends upright at the button factor (0.5 s).
// Shared by the selection scene's back button and the activity scenes' chrome.
namespace engine {
class Node;
}

/// Runs the press animation on `item`; a press while it still runs there adds none (the
/// item still ends at rest).
void runPressAnimation(engine::Node* item);
