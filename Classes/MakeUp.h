#pragma once
// The make-up activity: the cat close up at the make-up table, seven categories
// (hair style, hair band, earrings, eye colour, blush, necklace, dress; no shoes) and their
// thumbnail strips. The behaviour is the shared wardrobe's (Wardrobe.h); this class holds
// the scene's tables, its named thumbnail handlers and the activity chrome.
//
// Ownership: as every scene, the layer is autoreleased and kept by its scene; all it
// shows are its children.
#include "ActivityChrome.h"
#include "Wardrobe.h"

class MakeUp : public Wardrobe, public ActivityChrome<MakeUp> {
public:
    /// A new scene holding a new make-up layer.
    static engine::Scene* scene();
    /// A new make-up layer (autoreleased), or null when creation fails.
    static MakeUp* create();
    bool init() override;

    /// Thumbnail handlers, one per category: the tapped item on, or off again.
    void thumbHair(VYRButtonImage* sender);
    void thumbHairBand(VYRButtonImage* sender);
    void thumbEarRing(VYRButtonImage* sender);
    void thumbEye(VYRButtonImage* sender);
    void thumbBlush(VYRButtonImage* sender);
    void thumbNeckless(VYRButtonImage* sender);
    void thumbDress(VYRButtonImage* sender);

    /// The back key: the selection scene.
    void keyBackClicked() override;

    /// The scene's tables.
    static const WardrobeTable& wardrobeTable();

    MakeUp();
};
