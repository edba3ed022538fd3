#pragma once
// Scenes, layers and colour layers. Scenes and layers are as large as the window and
// place their bottom-left corner at their position (they still scale and rotate about
// their anchor point). A layer can take touches (all touches of an event at once, or one
// at a time with a priority) and the back key; it registers while it is running.
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    /// Scenes made by create() in this process (a health check's count of scenes built).
    static std::uint64_t madeCount();
    bool init() override;
    const char* kind() const override { return "Scene"; }
    /// Ends the scene for good (every action and timer stops) and tells the director's
    /// scene-end observers.
    void cleanup() override;
    /// Asked by the director when this scene replaces the running scene `old`: true when
    /// this scene takes `old` over and ends it itself later (a transition); the director
    /// then leaves `old` running.
    virtual bool takeOver(Scene* old) {
        (void)old;
        return false;
    }
    /// Offered the back key before the layers of the scene get it; true when taken.
    virtual bool takeBackKey() { return false; }
};

/// A new scene holding a new layer of type T (made by T::create()); the scene stays empty
/// (logged) when the layer cannot be made.
template <class T>
Scene* sceneWith() {
    Scene* s = Scene::create();
    if (T* layer = T::create()) s->addChild(layer);
    else log("Scene: its layer could not be made; the scene stays empty");
    return s;
}

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    /// Turns touch input on or off (registered at once when the layer is running).
    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// All touches at once (standard) or one by one (targeted). Default: all at once.
    void setTouchMode(TouchMode mode);
    TouchMode touchMode() const { return touchMode_; }
    /// Priority of a one-by-one layer (lower first) and whether it swallows what it claims.
    void setTouchPriority(int priority);
    int touchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool on);
    bool swallowsTouches() const { return swallows_; }
    /// Registers with the touch dispatcher as the settings above say.
    virtual void registerWithTouchDispatcher();
    void unregisterFromTouchDispatcher();
    /// Turns the back key on or off.
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;
    const char* kind() const override { return "Layer"; }

    Layer();

protected:
    ~Layer() override;

private:
    void reregister();
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallows_ = true;
};

/// A layer filled with one colour.
class LayerColor : public Layer {
public:
    /// A window-sized layer of the colour (r, g, b) and opacity a.
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    bool initWithColor(Color4B color, float width, float height);
    void draw(DrawList& list, PackedColor shown) override;
    const char* kind() const override { return "LayerColor"; }
};

}  // namespace engine
