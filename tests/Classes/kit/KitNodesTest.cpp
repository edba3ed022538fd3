// The kit's creators and property operations: where created objects go, the few
// operations that do more than forward, and the design-space factors.
#include <gtest/gtest.h>

#include <fstream>

#include "VYRArray.h"
#include "VYRButton.h"
#include "VYRButtonImage.h"
#include "VYRDesign.h"
#include "VYRImage.h"
#include "VYRLayer.h"
#include "VYRMemoryManagement.h"
#include "VYRSound.h"
#include "VYRString.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;

// A call-back target that is not an engine object, as the scenes' helpers are.
struct Clicks {
    // Pointers are kept in call order for comparison only; nothing here retains the senders.
    std::vector<engine::Ref*> senders;
    int plain = 0;
    void onClick(engine::Ref* sender) { senders.push_back(sender); }
    void onPlain() { ++plain; }
};

TEST(KitImage, CreatorsPlaceAddAndTypeTheSprite) {
    Harness h;
    h.addImage("cat.png", 40, 30);
    engine::Layer* layer = engine::Layer::create();

    VYRImage* placed = VYRImage::imageAdd(layer, "cat.png", 100, 200);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->fetchPositionX(), 100);
    EXPECT_EQ(placed->fetchPositionY(), 200);
    EXPECT_EQ(placed->parent(), layer);
    EXPECT_EQ(placed->zOrder(), 0);
    EXPECT_EQ(placed->fetchTag(), -1);
    EXPECT_EQ(placed->fetchWidth(), 40);
    EXPECT_EQ(placed->fetchHeight(), 30);
    EXPECT_EQ(placed->anchorPoint(), (engine::Vec2{0.5f, 0.5f}));

    // Without coordinates the sprite stays at its parent's origin, unlike btnAdd, which falls back
    // to the middle of the window.
    VYRImage* unplaced = VYRImage::imageAdd(layer, "cat.png");
    EXPECT_EQ(unplaced->fetchPosition(), (engine::Vec2{0, 0}));
    VYRImage* loose = VYRImage::imageAdd("cat.png");
    EXPECT_EQ(loose->parent(), nullptr);
    // Only the placed and unplaced sprites count here, since the loose one was given no parent.
    EXPECT_EQ(layer->childrenCount(), 2u);
    // The creators make real kit sprites, found as such in the tree.
    EXPECT_EQ(engine::testing::findByClass<VYRImage>(layer).size(), 2u);

    // A missing file gives an empty sprite in its place: no texture, no size, nothing drawn.
    VYRImage* missing = VYRImage::imageAdd(layer, "missing.png", 1, 2);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->parent(), layer);
    EXPECT_EQ(missing->texture(), nullptr);
    EXPECT_EQ(missing->contentSize(), engine::Size(0, 0));
    // The position is applied even though the image failed to load, so a caller can go on using
    // the returned sprite without a null check.
    EXPECT_EQ(missing->position(), engine::Vec2(1, 2));
}

TEST(KitImage, SpriteFramesByNameAndTheInvalidNameAssertion) {
    Harness h;
    h.addImage("sheet.png", 64, 64);
    engine::Texture2D* t = engine::TextureCache::instance().addImage("sheet.png");
    engine::SpriteFrameCache::instance().addSpriteFrame(engine::SpriteFrame::create(t, {16, 0, 16, 32}), "eye_1");

    VYRImage* eye = VYRImage::imageAddWithSpriteFrameName("eye_1");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->textureRect(), (engine::Rect{16, 0, 16, 32}));
    // A null frame gives a null result, not the empty sprite that a missing image file gives, so
    // callers of the frame creators have to check.
    EXPECT_EQ(VYRImage::imageAddWithSpriteFrame(nullptr), nullptr);

    // An unknown name is logged as a failed assertion and returns null; the program is not stopped
    // by it.
    EXPECT_EQ(VYRImage::imageAddWithSpriteFrameName("eye_9"), nullptr);
    EXPECT_TRUE(engine::LogRecord::instance().contains("Assert failed: Invalid spriteFrameName: eye_9"));
}

TEST(KitImage, AlphaAndColourAreTruncatedToTheirLowByte) {
    Harness h;
    h.addImage("b.png", 10, 10);
    struct Case {
        float in;
        std::uint8_t opacity;
    };
    // Opacity runs from 0 to 255, not 0 to 1, so 0.5 loses its fraction and becomes 0. Values past
    // the range wrap instead of clamping: 300 - 256 = 44, and 256 becomes fully transparent.
    const Case cases[] = {{0.5f, 0}, {128, 128}, {300, 44}, {255.9f, 255}, {256, 0}};
    VYRImage* image = VYRImage::imageAdd("b.png");
    VYRButtonImage* item = VYRButtonImage::imageAdd("b.png", nullptr);
    VYRButton* menu = VYRButton::btnAdd(item, nullptr, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        image->applyAlpha(c.in);
        item->applyAlpha(c.in);
        menu->applyAlpha(c.in);
        EXPECT_EQ(image->opacity(), c.opacity);
        EXPECT_EQ(item->opacity(), c.opacity);
        EXPECT_EQ(menu->opacity(), c.opacity);
        // The getter reports the stored byte, not the number passed in: after applyAlpha(300) it
        // reads 44.
        EXPECT_EQ(image->fetchAlpha(), static_cast<float>(c.opacity));
    }
    // Whole numbers wrap at both ends: 300 gives 44, and -1 gives 255, the brightest value.
    image->applyColor(300, 128, -1);
    EXPECT_EQ(image->color(), (engine::Color3B{44, 128, 255}));
    // The fraction is dropped first and the rest then wraps: 300.7 becomes 300 and then 44, while
    // 12.9 becomes 12.
    item->applyColor(300.7f, 12.9f, 0.2f);
    EXPECT_EQ(item->color(), (engine::Color3B{44, 12, 0}));
}

TEST(KitImage, VisibilityReadsBackAsVisible) {
    Harness h;
    h.addImage("b.png", 10, 10);
    VYRImage* image = VYRImage::imageAdd("b.png");
    // Setter and getter have opposite senses: applyHidden(true) hides, after which fetchHidden
    // gives false. Handing a fetched value straight back to applyHidden would therefore flip the
    // visibility.
    image->applyHidden(true);
    EXPECT_FALSE(image->fetchHidden());  // true means visible
    image->applyHidden(false);
    EXPECT_TRUE(image->fetchHidden());
}

TEST(KitImage, ImageChangeKeepsTheRectangleAndSize) {
    Harness h;
    h.addImage("small.png", 100, 100);
    h.addImage("large.png", 200, 200);
    engine::Scene* scene = engine::Scene::create();
    VYRImage* image = VYRImage::imageAdd(scene, "small.png", 300, 300);
    h.run(scene);

    // Only the texture is swapped. The rectangle stays 100 x 100, so a larger image is cropped to
    // that part and not scaled down to fit.
    image->imageChange("large.png");
    EXPECT_EQ(image->imageFile(), "large.png");
    EXPECT_EQ(image->textureRect(), (engine::Rect{0, 0, 100, 100}));
    EXPECT_EQ(image->contentSize(), (engine::Size{100, 100}));
    // A frame has to be drawn after the change, because the checks below read the draw list and
    // not the sprite.
    h.frames(1);
    // The drawn quad covers the top-left quarter of the new image at the old size.
    const auto& quads = engine::Director::instance().drawList().quads();
    ASSERT_EQ(quads.size(), 1u);
    // The kept rectangle spans 100 of the new texture's 200 pixels, so the texture coordinates end
    // at 100 / 200 = 0.5. Corner 3 lies on the right edge and corner 0 on the left.
    EXPECT_FLOAT_EQ(quads[0].uv[3].x, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].uv[0].y, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].corners[3].x - quads[0].corners[0].x, 100);

    image->imageChange("missing.png");  // logged by the cache; the image stays
    EXPECT_EQ(image->imageFile(), "large.png");
}

TEST(KitButton, ButtonsCallTheirTargetWithTheItem) {
    Harness h;
    h.addImage("play.png", 100, 60);
    Clicks clicks;
    engine::Scene* scene = engine::Scene::create();
    // The creator takes call-backs of two shapes, one that receives the sender and one without
    // arguments; the two buttons cover one each.
    VYRButtonImage* play = VYRButtonImage::imageAdd("play.png", nullptr, &clicks, &Clicks::onClick);
    VYRButtonImage* plain = VYRButtonImage::imageAdd("play.png", nullptr, &clicks, &Clicks::onPlain);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->selectedImage(), nullptr);  // no selected image: no change while pressed
    VYRButton::btnAdd(play, scene, 200, 200);
    VYRButton::btnAdd(plain, scene, 500, 200);
    h.run(scene);

    // The 100 x 60 button is centred on (200, 200) and so covers x 150 to 250 and y 170 to 230;
    // this tap is off centre but inside.
    h.tap({210, 190});
    h.tap({500, 200});
    // The sender is the item itself, not the menu that btnAdd wraps around it.
    EXPECT_EQ(clicks.senders, (std::vector<engine::Ref*>{play}));
    EXPECT_EQ(clicks.plain, 1);

    play->applyEnabled(false);
    EXPECT_FALSE(play->fetchEnable());
    h.tap({200, 200});
    // The count is still the one from the first tap, so a disabled item swallows the press without
    // calling its target.
    EXPECT_EQ(clicks.senders.size(), 1u);

    // A button whose image is missing is there, of size zero: nothing to see or to tap.
    VYRButtonImage* missing = VYRButtonImage::imageAdd("missing.png", "missing.png", &clicks, &Clicks::onClick);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->contentSize(), engine::Size(0, 0));
    // A missing selected image is left null, whereas the missing normal image still leaves a
    // usable item of size zero.
    EXPECT_EQ(missing->selectedImage(), nullptr);
}

TEST(KitButton, ChangingImagesKeepsTheOldOneWhenTheFileIsMissing) {
    Harness h;
    h.addImage("on.png", 50, 50);
    h.addImage("off.png", 60, 60);
    VYRButtonImage* item = VYRButtonImage::imageAdd("on.png", nullptr);
    item->changeNormalImage("off.png");
    EXPECT_EQ(item->normalImageFile(), "off.png");
    EXPECT_EQ(item->childrenCount(), 1u);  // the old image is dropped
    // A failed change does nothing: the item keeps off.png and does not fall back to an empty
    // image.
    item->changeNormalImage("missing.png");
    EXPECT_EQ(item->normalImageFile(), "off.png");
    // An item created without a selected image can be given one later.
    item->changeSelectedImage("on.png");
    ASSERT_NE(item->selectedImage(), nullptr);
}

TEST(KitButton, BtnAddPlacesTheMenuAndLeavesTheItemAtItsOrigin) {
    Harness h;
    h.addImage("b.png", 50, 50);
    engine::Layer* layer = engine::Layer::create();
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; each one
        // picks a different overload of btnAdd.
        VYRButton* (*add)(engine::MenuItem*, engine::Node*);
        engine::Vec2 at;
    };
    // Where no position is given, the expected place is the middle of the 768 x 1024 window: (384,
    // 512).
    const Case cases[] = {
        {"with position", [](engine::MenuItem* i, engine::Node* p) { return VYRButton::btnAdd(i, p, 120, 830); }, {120, 830}},
        {"item first", [](engine::MenuItem* i, engine::Node* p) { return VYRButton::btnAdd(i, p); }, {384, 512}},
        {"parent first", [](engine::MenuItem* i, engine::Node* p) { return VYRButton::btnAdd(p, i); }, {384, 512}},
        {"further arguments ignored",
         [](engine::MenuItem* i, engine::Node* p) {
             // The fifth argument is a real button item, yet the check on the menu's children
             // below finds only the first item, so extra items passed this way never appear.
             return VYRButton::btnAdd(i, p, 120, 830, VYRButtonImage::imageAdd("b.png", nullptr), nullptr);
         },
         {120, 830}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VYRButtonImage* item = VYRButtonImage::imageAdd("b.png", nullptr);
        VYRButton* menu = c.add(item, layer);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->fetchPosition(), c.at);
        EXPECT_EQ(menu->parent(), layer);
        EXPECT_EQ(menu->zOrder(), 0);
        EXPECT_EQ(menu->children(), (std::vector<engine::Node*>{item}));
        // The item's position is relative to its menu. It stays at zero so that the menu's
        // position alone says where the button is; moving both would add the two offsets.
        EXPECT_EQ(item->fetchPosition(), (engine::Vec2{0, 0}));
    }
}

TEST(KitButton, RowAndColumnLayout) {
    Harness h;
    h.addImage("w50.png", 50, 40);
    struct Case {
        const char* what;
        int items;
        float scale;
        bool row;
        float padding;
        std::vector<float> expected;  // x of each item for a row, y for a column
    };
    // Items are 50 wide and 40 high and are centred as a group. Three in a row with padding 10
    // take 3 * 50 + 2 * 10 = 170, from -85 to 85, which puts the centres at -60, 0 and 60. A
    // column starts at the top: three with padding 5 take 130, so the first centre is at 65 - 20 =
    // 45.
    const Case cases[] = {
        {"row, padding 10", 3, 1, true, 10, {-60, 0, 60}},
        {"row, scaled items", 2, 2, true, 0, {-50, 50}},
        {"column, no padding", 2, 1, false, 0, {20, -20}},
        {"column, padding 5", 3, 1, false, 5, {45, 0, -45}},
        {"no items", 0, 1, true, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::Ref*> items;
        for (int i = 0; i < c.items; ++i) {
            VYRButtonImage* item = VYRButtonImage::imageAdd("w50.png", nullptr);
            // The scale is set before the layout runs, since alignment uses the scaled size: at
            // scale 2 each item is 100 wide, giving centres at -50 and 50.
            item->applyScale(c.scale);
            items.push_back(item);
        }
        // For the case without items this is an empty array, which must still give a menu and not
        // null.
        VYRButton* menu = VYRButton::btnAddWithArray(VYRArray::withObjects(items));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->parent(), nullptr);
        if (c.row) {
            // Zero padding selects the form without an argument, so these cases also show that its
            // default leaves no gap.
            if (c.padding == 0) menu->alignItemsHorizontally();
            else menu->alignItemsHorizontallyWithPadding(c.padding);
        } else {
            if (c.padding == 0) menu->alignItemsVertically();
            else menu->alignItemsVerticallyWithPadding(c.padding);
        }
        // This has to stop the test on a mismatch, because the loop below indexes the children by
        // the expected count.
        ASSERT_EQ(menu->childrenCount(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const engine::Vec2 p = menu->children()[i]->position();
            EXPECT_FLOAT_EQ(c.row ? p.x : p.y, c.expected[i]);
            EXPECT_FLOAT_EQ(c.row ? p.y : p.x, 0);
        }
    }
}

TEST(KitButton, MenuFlagsForwardToTheMenu) {
    Harness h;
    h.addImage("b.png", 50, 50);
    Clicks clicks;
    engine::Scene* scene = engine::Scene::create();
    VYRButtonImage* item = VYRButtonImage::imageAdd("b.png", nullptr, &clicks, &Clicks::onClick);
    VYRButton* menu = VYRButton::btnAdd(item, scene, 100, 100);
    h.run(scene);
    menu->applyEnabled(false);
    h.tap({100, 100});
    // The enabled flag is restored before the touch flag is cleared, so each blocked tap is
    // stopped by one flag alone.
    menu->applyEnabled(true);
    menu->applyTouchEnabled(false);
    EXPECT_FALSE(menu->fetchTouchEnable());
    h.tap({100, 100});
    EXPECT_TRUE(clicks.senders.empty());
    menu->applyTouchEnabled(true);
    h.tap({100, 100});
    // Exactly one click means the two blocked taps were dropped, not kept and delivered once the
    // menu was active again.
    EXPECT_EQ(clicks.senders.size(), 1u);
}

TEST(KitLayer, PlainAndColourLayers) {
    Harness h;
    engine::Scene* scene = engine::Scene::create();
    VYRLayer* plain = VYRLayer::layerAdd(scene);
    // After the parent come red, green, blue, opacity, width and height. The blue value 300 wraps
    // to 44, as the image colours do.
    VYRLayer* tint = VYRLayer::layerAdd(scene, 10, 20, 300, 128, 100, 50);
    h.run(scene);

    EXPECT_EQ(plain->parent(), scene);
    EXPECT_EQ(plain->contentSize(), (engine::Size{768, 1024}));
    EXPECT_EQ(tint->color(), (engine::Color3B{10, 20, 44}));
    EXPECT_EQ(tint->opacity(), 128);
    EXPECT_EQ(tint->contentSize(), (engine::Size{100, 50}));
    // Only the coloured layer draws; the plain one is a container.
    EXPECT_EQ(engine::Director::instance().drawList().size(), 1u);

    tint->applyPosition(100, 50);
    // The result is the point minus the layer's position: 130 - 100 = 30 and 70 - 50 = 20. The
    // layer's origin is thus its lower left corner; if it were placed by its centre, the answer
    // would be (80, 45).
    EXPECT_EQ(tint->VYRconvertToNodeSpace({130, 70}), (engine::Vec2{30, 20}));
    tint->applyContentSize(10, 10);
    EXPECT_EQ(tint->contentSize(), (engine::Size{10, 10}));
    tint->applyHidden(true);
    // As with images, the check answers whether the layer is visible, so it is false once hidden.
    EXPECT_FALSE(tint->checkHidden());
    EXPECT_FALSE(tint->checkTouchEnabled());
}

TEST(KitArray, SetObjectsEndsAtTheFirstNull) {
    Harness h;
    engine::Node* a = engine::Node::create();
    engine::Node* b = engine::Node::create();
    // A list that starts with null gives no array at all, so the result needs a check before use.
    EXPECT_EQ(VYRArray::setObjects(nullptr), nullptr);
    VYRArray* two = VYRArray::setObjects(a, b, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->fetchObjectCount(), 2u);
    EXPECT_EQ(two->fetchObject(0), a);
    EXPECT_EQ(two->fetchObject(1), b);
    EXPECT_EQ(two->fetchObject(2), nullptr);
    // The object after the null is never added; a failed creation in the middle of a list silently
    // cuts off everything behind it.
    EXPECT_EQ(VYRArray::setObjects(a, nullptr, b)->fetchObjectCount(), 1u);
    // The count is read after both arrays above already hold the node, so the difference below
    // measures only the extra entry. Adding an object twice is allowed, and each entry retains it
    // again.
    const unsigned before = a->refCount();
    two->setObject(a);
    EXPECT_EQ(a->refCount(), before + 1);  // the array retains what it holds
    // The array is autoreleased: a caller that needs it after the pool drains must retain it.
    EXPECT_TRUE(engine::AutoreleasePool::current().contains(two));
}

TEST(KitString, FormatsAndOwnership) {
    Harness h;
    VYRString* name = VYRString::stringWithFormat("Shose_%d.png", 3);
    EXPECT_STREQ(name->fetchstring(), "Shose_3.png");
    EXPECT_TRUE(engine::AutoreleasePool::current().contains(name));
    name->applystring("Drees_1.png");
    EXPECT_STREQ(name->fetchstring(), "Drees_1.png");

    // Unlike stringWithFormat, this creator does not autorelease. The caller owns the one
    // reference and must release it, as the end of this test does.
    VYRString* owned = VYRString::string("hair.png");
    EXPECT_FALSE(engine::AutoreleasePool::current().contains(owned));
    EXPECT_EQ(owned->refCount(), 1u);
    EXPECT_STREQ(owned->fetchstring(), "hair.png");
    owned->release();
}

TEST(KitSound, ForwardsToTheAudioEngineWithShortFormDefaults) {
    Harness h;
    engine::AudioEngine::setInstance(nullptr);  // a fresh recording backend
    for (const char* f : {"bg.mp3", "click.m4a"}) std::ofstream(h.resourceRoot() + "/" + f) << "x";
    // Casting to a reference throws if the backend is of another type, so the test cannot run on
    // against the wrong one.
    auto& audio = dynamic_cast<engine::RecordingAudio&>(engine::AudioEngine::instance());

    VYRSound::applyPreloadMusic("bg.mp3");
    VYRSound::playMusic("bg.mp3");
    // The two queries differ: this one stays true after a plain stopMusic and turns false only
    // once the track is let go, so it does not tell whether music is sounding.
    EXPECT_TRUE(VYRSound::checkPlayMusic());
    EXPECT_TRUE(VYRSound::checkMusicPlaying());
    VYRSound::applyMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(VYRSound::fetchMusicVolume(), 0.3f);
    VYRSound::applyEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(VYRSound::fetchEffectsVolume(), 0.5f);
    const unsigned id = VYRSound::playEffect("click.m4a");
    EXPECT_NE(id, 0u);
    VYRSound::pauseEffect(id);
    EXPECT_TRUE(audio.isEffectPaused(id));
    VYRSound::resumeEffect(id);
    VYRSound::stopEffect(id);
    EXPECT_FALSE(audio.isEffectLive(id));
    const unsigned loop = VYRSound::playEffect("click.m4a", true);
    EXPECT_TRUE(audio.isEffectLooping(loop));
    VYRSound::stopAllEffects();
    VYRSound::stopMusic();
    EXPECT_TRUE(VYRSound::checkPlayMusic());  // the short form keeps the track
    VYRSound::stopMusic(true);
    EXPECT_FALSE(VYRSound::checkPlayMusic());

    std::vector<std::pair<std::string, bool>> ops;
    for (const auto& r : audio.records()) ops.emplace_back(r.op, r.loop);
    // The order must match exactly. Volume and state queries leave no record, and for stopMusic
    // the flag carries its argument, true when the track is released as well.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"preloadMusic", false}, {"playMusic", false},   {"setMusicVolume", false}, {"setEffectsVolume", false},
        {"playEffect", false},   {"pauseEffect", false}, {"resumeEffect", false},   {"stopEffect", false},
        {"playEffect", true},    {"stopAllEffects", false}, {"stopMusic", false},   {"stopMusic", true}};
    EXPECT_EQ(ops, expected);
    engine::AudioEngine::setInstance(nullptr);
}

TEST(KitMemory, TextureCacheOperations) {
    Harness h;
    h.addImage("used.png", 8, 8);
    h.addImage("spare.png", 8, 8);
    h.addImage("other.png", 8, 8);
    auto& cache = engine::TextureCache::instance();
    VYRImage* used = VYRImage::imageAdd("used.png");
    // Without this the drain below would free the sprite, and its texture would then count as
    // unused.
    used->retain();
    cache.addImage("spare.png");
    cache.addImage("other.png");
    // Draining drops the references still waiting in the pool, so that a texture counts as used
    // only if something really holds it.
    engine::AutoreleasePool::current().drain();

    VYRMemoryManagement::releaseImageCatchForName("other.png");
    EXPECT_EQ(cache.textureForKey("other.png"), nullptr);
    VYRMemoryManagement::releaseUnusedImageCatch();
    EXPECT_NE(cache.textureForKey("used.png"), nullptr);
    // Nothing but the cache held this texture, so the purge removed it; the one held by the living
    // sprite stayed.
    EXPECT_EQ(cache.textureForKey("spare.png"), nullptr);
    VYRMemoryManagement::fetchImageCatchMemory();
    VYRMemoryManagement::releaseAllImageCatch();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(used->imageFile(), "used.png");  // the sprite keeps its own texture
    // Balances the retain above, which was the last reference once the pool had drained.
    used->release();
}

TEST(KitDesign, FactorsFollowTheWindowSizeAtEachCall) {
    Harness h;
    EXPECT_FLOAT_EQ(fx(), 1);
    EXPECT_FLOAT_EQ(fy(), 1);
    EXPECT_FLOAT_EQ(fb(), 1);
    // The base is 768 x 1024, so the factors become 1536 / 768 = 2 and 1024 / 1024 = 1, with fb at
    // their mean, 1.5. A factor stored before such a change would be out of date.
    engine::Director::instance().setDesignResolutionSize({1536, 1024});
    EXPECT_FLOAT_EQ(fx(), 2);
    EXPECT_FLOAT_EQ(fy(), 1);
    EXPECT_FLOAT_EQ(fb(), 1.5f);
}

}  // namespace
