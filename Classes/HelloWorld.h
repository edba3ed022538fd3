#pragma once
// The title scene: the game's name bobbing over the background, a shower head gliding
// along the top edge with its spray, a play button dropping in and a sound switch beside
// it. Touching the title speaks the name; play opens the activity selection; the switch
// turns all sound on or off for the rest of the run.
#include <cstdint>

#include "engine/nodes/Layer.h"

class VYRImage;
class VYRButtonImage;
class VYRButton;
class VYRParticle;

class HelloWorld : public engine::Layer {
public:
    /// A new scene holding a new title layer.
    static engine::Scene* scene();
    /// A new title layer (autoreleased), or null when creation fails.
    static HelloWorld* create();
    bool init() override;

    /// Play button: opens the activity selection.
    void play(engine::Ref* sender);
    /// Sound switch: all sound off, or on again.
    void sound(engine::Ref* sender);
    /// The repeating attention effect on both buttons.
    void button_action();
    /// A squash of both buttons.
    void button_effect();
    /// Slides the sound switch to its resting place.
    void callButtonMove();
    /// Ends the title lock.
    void titleSound();
    /// Speaks the title (when the sound is on).
    void titleSound2();
    /// Takes the title's lock for 2.25 s (until titleSound).
    void lockTitle();
    /// A step of the title's loop; does nothing.
    void title();

    void onTouchesBegan(const engine::TouchList& touches) override;
    void onTouchesMoved(const engine::TouchList& touches) override;
    void onTouchesEnded(const engine::TouchList& touches) override;
    void keyBackClicked() override;

    /// The attention schedule from two 32-bit random numbers: interval in [5, 10] s and
    /// first delay in [1, 3] s.
    static float attentionInterval(std::uint32_t r1);
    static float attentionDelay(std::uint32_t r2);

    engine::Vec2 touchPoint;
    int titleBusy = 0;
    VYRImage* background = nullptr;
    VYRImage* titleSprite = nullptr;
    VYRButtonImage* playItem = nullptr;
    VYRButton* playMenu = nullptr;
    VYRButtonImage* soundItem = nullptr;
    VYRButton* soundMenu = nullptr;
    VYRImage* shower = nullptr;
    VYRParticle* showerSpray = nullptr;

private:
    void attentionOn(VYRButtonImage* item);
};
