#pragma once
// The shared body of the two wardrobe scenes (DressUp, MakeUp): the cat, a strip of
// category buttons sliding in along the bottom and, above it, one thumbnail strip per
// category. A category tap plays that category's voice prompt (one prompt at a time: a
// prompt locks out the next for its lock time) and opens its strip at its start. A
// thumbnail tap puts the item on the cat with its sound and a sparkle, or takes it off
// when it is the item last put on since the category was opened.
//
// What the cat wears lives in the wardrobe globals (Globals.h): a scene reads them when
// it is created and its thumbnail handlers write them, so both scenes show the same item
// numbers, each in its own artwork. Each scene supplies its tables (WardrobeTable) and its
// named thumbnail handlers, which hand their category to wearItem().
//
// Ownership: every sprite, pager and sparkle is a child of the scene layer; the fields
// are plain pointers into that tree. The sparkles remove themselves once played out.
#include <array>
#include <span>

#include "engine/nodes/Layer.h"

class VYRImage;
class VYRButtonImage;
class VYRScroll;
class Wardrobe;

/// Category numbers: the tag of a category button, and one more than its row in the tables.
enum WardrobeCategory : int {
    kHairStyle = 1,
    kHairBand,
    kEarRings,
    kEyeColour,
    kBlush,
    kNecklace,
    kDress,
    kShoes,
};

/// A thumbnail handler of a wardrobe scene, called with the tapped thumbnail.
using ThumbHandler = void (Wardrobe::*)(VYRButtonImage* sender);

/// A sprite of the scenery: image, design position, z-order.
struct WardrobeSprite {
    const char* file;
    engine::Vec2 at;
    int z;
};

/// A row of the strip table: a category's thumbnails and prompt.
struct WardrobeStrip {
    const char* thumbnails;  // printf pattern of the thumbnail images, numbered 1..items
    int items;
    engine::Vec2 start;  // the pager's start point
    int gap;             // between neighbouring thumbnails
    const char* prompt;  // voice prompt of the category tap
    float lockTime;      // seconds before the next prompt may start
};

/// Where an item number places its worn sprite, for a category whose sprite moves with the item.
struct ItemPlacement {
    int item;
    engine::Vec2 at;
};

/// A row of the worn-item table: what a thumbnail of the category puts on the cat.
struct WardrobeWorn {
    ThumbHandler handler;
    int* global;                       // the wardrobe global: 0 nothing worn, else the item
    const char* image;                 // printf pattern filled with the item; item 1 at creation
    engine::Vec2 at;                   // design position of the worn sprite
    int z;                             // its z-order while worn; -1 (behind the background) otherwise
    const char* itemSound;             // played on every thumbnail tap
    const char* sparkle;               // particle definition of the put-on sparkle
    std::array<engine::Vec2, 2> sparkleAt;
    int sparkles;                      // 1, or 2 for a pair of eyes or ears
    std::span<const ItemPlacement> moves;  // items placed elsewhere than `at`
};

/// Everything that makes one wardrobe scene differ from the other.
struct WardrobeTable {
    const char* viewName;  // reported in the usage report
    WardrobeSprite background, character, hand;
    std::span<const WardrobeStrip> strips;  // one row per category, in tag order
    std::span<const WardrobeWorn> worn;     // the same categories in the same order
};

class Wardrobe : public engine::Layer {
public:
    static constexpr int kMaxCategories = 8;
    /// z-order of the panels, the hand of the dress-up cat and the sparkles.
    static constexpr int kPanelZ = 15;
    static constexpr int kSparkleZ = 15;
    /// z-order of every pager.
    static constexpr int kPagerZ = 20;
    /// z-order of a worn sprite while nothing of its category is worn.
    static constexpr int kNotWornZ = -1;

    /// Category button: a click, the category's prompt unless a prompt is still locked,
    /// and its strip shown at its start with every other strip hidden.
    void thumbButton(VYRButtonImage* sender);
    /// Ends the prompt lock (scheduled once, the prompt's lock time after it started).
    void startSound();

    /// Each keeps the design location of the event's first touch; the end logs it.
    void onTouchesBegan(const engine::TouchList& touches) override;
    void onTouchesMoved(const engine::TouchList& touches) override;
    void onTouchesEnded(const engine::TouchList& touches) override;
    /// A cancelled touch ends as a lifted one.
    void onTouchesCancelled(const engine::TouchList& touches) override;

    /// The scene's tables.
    const WardrobeTable& table() const { return table_; }
    /// Number of categories of the scene.
    int categoryCount() const { return static_cast<int>(table_.strips.size()); }
    /// The worn sprite and thumbnail pager of category `tag`; null for a tag the scene lacks.
    VYRImage* wornSprite(int tag) const;
    VYRScroll* thumbPager(int tag) const;

    VYRImage* background = nullptr;
    VYRImage* character = nullptr;
    VYRImage* hand = nullptr;
    VYRImage* lowerPanel = nullptr;  // behind the category strip
    VYRImage* upperPanel = nullptr;  // behind the thumbnail strips
    VYRScroll* categoryPager = nullptr;
    std::array<VYRImage*, kMaxCategories> wornSprites{};   // by tag - 1
    std::array<VYRScroll*, kMaxCategories> thumbPagers{};  // by tag - 1
    /// Item last put on in the open category since it was opened; 0 none.
    int lastAppliedTag = 0;
    /// 1 from the start of a prompt until its lock time has run out.
    int promptPlaying = 0;
    /// Design location of the latest touch that reached the scene layer itself.
    engine::Vec2 touchLocation;

protected:
    explicit Wardrobe(const WardrobeTable& table);
    ~Wardrobe() override;

    /// The creation steps before the chrome: base layer, usage report, host call, input,
    /// scenery, category strip, worn sprites and thumbnail strips. False when the base
    /// layer fails or an image is missing (its name is logged by the loader).
    bool createWardrobe();
    /// A thumbnail of category `tag` was tapped: the item sound, then the item on, or off
    /// when it is `lastAppliedTag`.
    void wearItem(int tag, VYRButtonImage* sender);

private:
    /// Background, character, hand and the two panels.
    bool addScenery();
    /// The category buttons' pager, sliding in from the left.
    bool addCategoryStrip();
    /// A category's worn sprite (as the global says) and its hidden thumbnail pager.
    bool addCategory(int tag);
    /// An image button of `file` scaled to the design space, tagged, calling `handler`.
    VYRButtonImage* addButton(const char* file, int tag, ThumbHandler handler);
    /// Shows item `item` of the category on its worn sprite at its z-order.
    void showItem(int tag, int item);
    /// The category's put-on sparkles, each removing itself once played out.
    void addSparkles(const WardrobeWorn& row);

    const WardrobeTable& table_;
};

/// A scene's thumbnail handler as a table entry: thumbHandler<&DressUp::thumbHair>.
template <auto handler>
inline constexpr ThumbHandler thumbHandler = static_cast<ThumbHandler>(handler);
