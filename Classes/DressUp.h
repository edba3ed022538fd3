#pragma once
// The dress-up activity: the whole cat in the middle of the screen, eight categories
// (hair style, hair band, earrings, eye colour, blush, necklace, dress, shoes) and their
// thumbnail strips. The behaviour is the shared wardrobe's (Wardrobe.h); this class holds
// the scene's tables, its named thumbnail handlers and the activity chrome.
//
// Ownership: as every scene, the layer is autoreleased and kept by its scene; all it
// shows are its children.
#include "ActivityChrome.h"
#include "Wardrobe.h"

class DressUp : public Wardrobe, public ActivityChrome<DressUp> {
public:
    /// A new scene holding a new dress-up layer.
    static engine::Scene* scene();
    /// A new dress-up layer (autoreleased), or null when creation fails.
    static DressUp* create();
    bool init() override;

    /// Thumbnail handlers, one per category: the tapped item on, or off again.
    void thumbHair(VYRButtonImage* sender);
    void thumbHairBand(VYRButtonImage* sender);
    void thumbEarRing(VYRButtonImage* sender);
    void thumbEye(VYRButtonImage* sender);
    void thumbBlush(VYRButtonImage* sender);
    void thumbNeckless(VYRButtonImage* sender);
    void thumbDress(VYRButtonImage* sender);
    void thumbShoes(VYRButtonImage* sender);

    /// The back key: the selection scene.
    void keyBackClicked() override;

    /// The scene's tables.
    static const WardrobeTable& wardrobeTable();

    DressUp();
};
