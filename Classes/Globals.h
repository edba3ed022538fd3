#pragma once
// The process-wide state that outlives a scene: the sound switch, the language number,
// the host's last view-scaling request and what the cat wears in the wardrobe scenes.
// Plain variables, created when the library loads, never saved: every launch starts
// from the initial values.

/// Sound switch: 1 = sound on, 0 = off. Every sound of the game plays only while it is 1.
extern int music;
/// Language number of the running process, decided once at start-up.
extern int LanguageID;
/// The host's last view-scaling request minus 1.
extern float ScalePixels;
/// Wardrobe: 0 = nothing worn, otherwise the item number.
extern int hair_var;
extern int hairBand_var;
extern int eye_var;
extern int earRing_var;
extern int nakless_var;
extern int blush_var;
extern int dress_var;
extern int shoes_var;

namespace game {

/// One global with its code name, for dumps and tests.
struct GlobalView {
    const char* name;
    int* intValue;      // null for the float global
    float* floatValue;  // null for the int globals
};
/// Every global, in declaration order.
const GlobalView* globals(int* count);
/// Puts every global back to its initial value (a fresh process, for tests).
void resetGlobals();

}  // namespace game
