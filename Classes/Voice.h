#pragma once
// The cat's voice: the spoken sounds of the game (the title's name, the prompts, the names of
// worn items, the compliments). One voice speaks at a time, as a person does: a new one
// stops the one still speaking, so no prompt or name ever starts over itself or over
// another. Spoken only while the sound is on (`music`).
//
// Ownership: nothing is held but the id of the last voice started.
#include <string_view>

namespace voice {

/// Every spoken sound file of the game.
inline constexpr std::string_view kFiles[] = {
    "Tobbelmere.mp3",
    // the spa's prompts and hints
    "apply the shampoo.mp3", "apply the soap.mp3", "apply the facepack.mp3", "apply the eyemask.mp3",
    "brushing time.mp3", "wipe of the face.mp3", "steam time.mp3", "hey i am sweating.mp3", "hey shower time.mp3",
    "clean it with shower.mp3",
    // the compliments of a reward
    "Awesome.mp3", "Beautiful.mp3", "Wow.mp3", "hey i look beautiful.mp3",
    // the wardrobe's category prompts and item names
    "i need a hair style.mp3", "Hair band.mp3", "i need earing.mp3", "change the lens.mp3", "apply some blush.mp3",
    "i need a necklace.mp3", "choose your favorite dress.mp3", "i need a pair of shoes.mp3", "Hair.mp3",
    "Hair band_2.mp3", "Earings.mp3", "Eye Colour.mp3", "Chick Colour.mp3", "Eye leshes.mp3", "Necklace.mp3",
    "Dress.mp3", "Shoes.mp3",
};

/// Whether `file` is spoken (one of kFiles).
bool isVoice(std::string_view file);
/// Speaks `file` while the sound is on, stopping the voice still speaking first; its effect
/// id, or 0 (sound off, or the file cannot be played).
unsigned speak(const char* file);

}  // namespace voice
