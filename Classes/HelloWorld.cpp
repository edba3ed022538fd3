/*
 * Builds the title scene in init and from then on runs on timers, looping actions and input.
 * Positions are design units multiplied by fx() and fy(). The buttons are scaled through their
 * items and moved through their menus, so a squash and a slide can run together. The global music
 * flag decides the switch's picture, whether the track starts and whether clicks sound, while
 * titleBusy keeps the spoken name from overlapping itself. A repeating timer calls button_action,
 * which pulses both buttons and sets up button_effect for 1.5 s later.
 */
#include "HelloWorld.h"

#include "GoogleAnalytics.h"
#include "Globals.h"
#include "LavelScreen.h"
#include "TouchLog.h"
#include "VYRActionEffects.h"
#include "VYRActions.h"
#include "VYRButton.h"
#include "VYRButtonImage.h"
#include "VYRDesign.h"
#include "VYRImage.h"
#include "VYRNavigation.h"
#include "VYRParticle.h"
#include "VYRSound.h"
#include "Voice.h"
#include "demoClass.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"

namespace {
// Two to the power of minus 32, which maps a 32-bit random number onto the range 0 to 1.
constexpr float kTwoToMinus32 = 1.0f / 4294967296.0f;
constexpr const char* kClick = "slection button.m4a";
constexpr int kSquash = 10;
}  // namespace

engine::Scene* HelloWorld::scene() { return engine::sceneWith<HelloWorld>(); }

HelloWorld* HelloWorld::create() { return engine::createNode<HelloWorld>(); }

// 0 gives 5 s and 2147483648 gives 7.5 s. The largest input rounds up to 4294967296 as a float, so
// 10 s itself can occur.
float HelloWorld::attentionInterval(std::uint32_t r1) { return static_cast<float>(r1) * 5.0f * kTwoToMinus32 + 5.0f; }

// Adding the number to itself doubles it, for a span of 2 s: 0 gives 1 s, 2147483648 gives 2 s.
float HelloWorld::attentionDelay(std::uint32_t r2) {
    return (static_cast<float>(r2) + static_cast<float>(r2)) * kTwoToMinus32 + 1.0f;
}

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    // Sent before any image is loaded, so a creation that fails further down has already been
    // reported.
    reportView(this, "HelloWorld");
    demoClass::VYRPromotion_ShowHomeScreenPopup(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);

    // Two draws make the interval and the first delay independent. Drawing them into locals also
    // fixes their order, which C++ leaves open for function arguments.
    const std::uint32_t r1 = engine::random::next32();
    const std::uint32_t r2 = engine::random::next32();
    // The repeat count is the largest 32-bit value, in practice endless: even at 5 s a round it
    // would last centuries.
    schedule(&HelloWorld::button_action, attentionInterval(r1), 4294967295u, attentionDelay(r2));

    background = VYRImage::imageAdd(this, "main_bg.png", 384 * fx(), 512 * fy());
    if (!background) return false;
    // Width and height are scaled separately, so the picture follows the window's proportions. The
    // buttons take the single factor fb() and keep their shape.
    background->applyScaleX(fx());
    background->applyScaleY(fy());

    // The name spoken at creation holds the title's lock like one spoken at a touch: a touch
    // meanwhile does not start it over itself.
    titleSound2();
    if (music == 1) lockTitle();

    titleSprite = VYRImage::imageAdd(this, "title_eng.png", 384 * fx(), 743 * fy());
    if (!titleSprite) return false;
    titleSprite->applyScaleX(fx());
    titleSprite->applyScaleY(fy());
    // Pops up from nothing, then dips 20 units and comes back every 1.5 s.
    VYRActionEffects::VYREntryAction(titleSprite, 0.1f, 0.1f, kSquash);
    titleSprite->applyScale(0);
    titleSprite->applyAction(VYRRepeatForever::applyRepeatForever(VYRSequence::applySequence(
        VYRCallFunc::create(this, &HelloWorld::title),
        VYREaseBackInOut::applyAction(VYRJumpBy::applyJump(1.0f, 0, 0, -20 * fy(), 1)),
        VYRDelayTime::applyDelayTime(0.5f), nullptr)));

    playItem = VYRButtonImage::imageAdd("PLAY.png", nullptr, this, &HelloWorld::play);
    if (!playItem) return false;
    playMenu = VYRButton::btnAdd(playItem, this, 384 * fx(), 363 * fy());
    playItem->applyScale(fb());
    // Drops in from 500 units above and bounces.
    playMenu->applyPositionY(playMenu->fetchPositionY() + 500 * fy());
    // The target is absolute, so the button lands at y 363 whatever height it starts from; here it
    // falls from 863 in half a second.
    playMenu->applyAction(VYRSequence::applySequence(
        VYREaseBounceOut::applyEaseBounceOut(VYRMoveTo::applyMove(0.5f, 384 * fx(), 363 * fy())), nullptr));

    // soundMenu is only assigned below, but the timer cannot fire until init has returned. The
    // slide takes 0.2 s, so the switch arrives at 0.5 s, just as the play button finishes its
    // drop.
    scheduleOnce(&HelloWorld::callButtonMove, 0.3f);

    soundItem = VYRButtonImage::imageAdd("main_SOUND-ON.png", nullptr, this, &HelloWorld::sound);
    if (!soundItem) return false;
    soundMenu = VYRButton::btnAdd(soundItem, this, 400 * fx(), 300 * fy());
    soundItem->applyScale(fb());
    // The flag outlives the scene, so a title scene created again must show the switch as the
    // player left it.
    if (music == 0) {
        soundItem->changeNormalImage("main_SOUND-OFF.png");
    } else {
        VYRSound::playMusic("BG.mp3", true);
        VYRSound::applyMusicVolume(1.0f);
    }

    shower = VYRImage::imageAdd(this, "main_SHOWER.png", 384 * fx(), 964 * fy());
    if (!shower) return false;
    // Places the anchor in the middle, a fifth of the way up the image; the y of 964 refers to
    // that point.
    shower->applyAnchorPoint(0.5f, 0.2f);
    shower->applyScaleX(fx());
    shower->applyScaleY(fy());

    showerSpray = VYRParticle::particleAdd(this, "shower_view1_particle.plist", 384 * fx(), 911 * fy());
    // The spray is optional: unlike a missing image, a missing particle does not fail init, so its
    // uses are guarded.
    if (showerSpray) {
        showerSpray->applyScaleX(fx());
        showerSpray->applyScaleY(fy());
    }

    // The head and its spray glide back and forth in step, the spray 53 units lower.
    shower->applyAction(VYRRepeatForever::applyRepeatForever(VYRSequence::applySequence(
        VYRMoveTo::applyMove(5.0f, 100 * fx(), 964 * fy()), VYRMoveTo::applyMove(5.0f, 700 * fx(), 964 * fy()), nullptr)));
    // Equal durations and x targets keep the spray under the head. The first leg covers only 284
    // units (384 to 100) in 5 s, the later ones 600, so the glide starts at about half speed.
    if (showerSpray)
        showerSpray->applyAction(VYRRepeatForever::applyRepeatForever(VYRSequence::applySequence(
            VYRMoveTo::applyMove(5.0f, 100 * fx(), 911 * fy()), VYRMoveTo::applyMove(5.0f, 700 * fx(), 911 * fy()),
            nullptr)));

    // Reached only once the required images have loaded.
    demoClass::VYRPromotion_ShowMoreButton();
    return true;
}

void HelloWorld::callButtonMove() {
    soundMenu->applyAction(VYRMoveTo::applyMove(0.2f, 600 * fx(), 166 * fy()));
}

void HelloWorld::attentionOn(VYRButtonImage* item) {
    // Three actions at once on one item; each frame the last started decides the scale.
    item->applyAction(VYREaseElasticIn::applyEaseElasticIn(VYRScaleTo::applyScale(1.0f, 0.5f * fb()), 1.0f));
    VYRActionEffects::VYREntryAction(item, 0.1f, 2.0f, kSquash);
    // Waits until half a second after the 1 s shrink has ended, then grows back by 1.8 s. The
    // target is the absolute fb(), so repeated pulses do not add up, and the shortest interval of
    // 5 s leaves room before the next one.
    item->applyAction(VYRSequence::applySequence(
        VYRDelayTime::applyDelayTime(1.5f),
        VYREaseElasticOut::applyEaseElasticOut(VYRScaleTo::applyScale(0.3f, fb()), 0.3f), nullptr));
}

void HelloWorld::button_action() {
    scheduleOnce(&HelloWorld::button_effect, 1.5f);
    attentionOn(soundItem);
    scheduleOnce(&HelloWorld::button_effect, 1.5f);  // only updates the pending timer
    attentionOn(playItem);
}

void HelloWorld::button_effect() {
    VYRActionEffects::VYREntryAction(soundItem, 0.1f, 0.1f, kSquash);
    VYRActionEffects::VYREntryAction(playItem, 0.1f, 0.1f, kSquash);
}

void HelloWorld::play(engine::Ref* sender) {
    (void)sender;
    // Opening comes first so that a refused tap stays silent.
    if (!VYRNavigation::presentView(&LavelScreen::scene)) return;  // one scene per frame, one click
    if (music == 1) VYRSound::playEffect(kClick);
}

void HelloWorld::sound(engine::Ref* sender) {
    (void)sender;
    if (music == 1) {
        soundItem->changeNormalImage("main_SOUND-OFF.png");
        // Only the music's volume is lowered, and the track is not stopped, so switching on again
        // just raises it. Clicks are silenced by the music == 1 test where they are played.
        VYRSound::applyMusicVolume(0);
        music = 0;
    } else {
        soundItem->changeNormalImage("main_SOUND-ON.png");
        VYRSound::applyMusicVolume(1.0f);
        // Raised before the click below, which confirms to the player that the sound is back.
        VYRSound::applyEffectsVolume(1.0f);
        music = 1;
        VYRSound::playEffect(kClick);
    }
}

void HelloWorld::titleSound2() { voice::speak("Tobbelmere.mp3"); }

// Sets the flag and one timer to clear it. After a touch that speaks the name, another 1 s later
// is ignored, while one 2.5 s later speaks it again.
void HelloWorld::lockTitle() {
    titleBusy = 1;
    scheduleOnce(&HelloWorld::titleSound, 2.25f);
}

void HelloWorld::titleSound() { titleBusy = 0; }

void HelloWorld::title() {}

void HelloWorld::onTouchesBegan(const engine::TouchList& touches) {
    if (touches.empty()) return;
    touchPoint = touches.front()->location();
    // The title's box is in this layer's space, which the host's view scaling scales.
    const std::optional<engine::Vec2> local = hitPoint(touchPoint);
    // The box is read at the moment of the touch, so the test follows the title as it bobs. An
    // empty hitPoint result counts as a miss. The lock is taken here even with the sound off,
    // unlike at creation.
    if (local && titleSprite->boundingBox().containsPoint(*local) && titleBusy == 0) {
        titleSound2();
        lockTitle();
    }
}

void HelloWorld::onTouchesMoved(const engine::TouchList& touches) {
    if (!touches.empty()) touchPoint = touches.front()->location();
}

void HelloWorld::onTouchesEnded(const engine::TouchList& touches) {
    if (touches.empty()) return;
    touchPoint = touches.front()->location();
    logTouchEnded(touchPoint);
}

void HelloWorld::keyBackClicked() { demoClass::getInstance(); }
