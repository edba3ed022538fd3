/*
 * Defines the game's shared variables and a table of pointers to them; a new variable needs a
 * definition, a table row and a line in resetGlobals.
 */
#include "Globals.h"

#include <iterator>

int music = 1;
int LanguageID = 1;
float ScalePixels = 100.0f;
int hair_var = 0;
int hairBand_var = 0;
int eye_var = 0;
int earRing_var = 0;
int nakless_var = 0;
int blush_var = 0;
int dress_var = 0;
int shoes_var = 0;

namespace game {

namespace {
// Exactly one of the two pointers in a row is set. They point at the live variables, so reading
// through the table gives current values.
constexpr GlobalView kGlobals[] = {
    {"music", &music, nullptr},           {"LanguageID", &LanguageID, nullptr},
    {"ScalePixels", nullptr, &ScalePixels}, {"hair_var", &hair_var, nullptr},
    {"hairBand_var", &hairBand_var, nullptr}, {"eye_var", &eye_var, nullptr},
    {"earRing_var", &earRing_var, nullptr}, {"nakless_var", &nakless_var, nullptr},
    {"blush_var", &blush_var, nullptr},   {"dress_var", &dress_var, nullptr},
    {"shoes_var", &shoes_var, nullptr},
};
}  // namespace

const GlobalView* globals(int* count) {
    // A null count is allowed when the caller wants only the table.
    if (count) *count = static_cast<int>(std::size(kGlobals));
    return kGlobals;
}

// Repeats the initialisers above by hand, so both must change together.
void resetGlobals() {
    music = 1;
    LanguageID = 1;
    ScalePixels = 100.0f;
    hair_var = hairBand_var = eye_var = earRing_var = nakless_var = blush_var = dress_var = shoes_var = 0;
}

}  // namespace game
