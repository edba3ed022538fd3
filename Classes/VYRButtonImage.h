#pragma once
// VYRButtonImage: the kit's image button, an image menu item with a normal, an optional
// selected and an optional disabled image. When activated it calls its call-back on its
// target with the item as argument. Call-backs are member functions of the target,
// `void (T::*)(engine::Ref* sender)` or `void (T::*)()`:
//     VYRButtonImage::imageAdd("PLAY.png", nullptr, this, &HelloWorld::play);
// Shared members (VYRNodeOps.h): position, scale, hidden, tag, anchor, action, reorder,
// addObject, size and alpha, as for VYRImage.
//
// Ownership: created items are autoreleased and not added anywhere; the menu they are
// put in keeps them. The target is not retained.
#include <functional>

#include "VYRCallback.h"
#include "VYRNodeOps.h"
#include "engine/nodes/Menu.h"

class VYRButtonImage : public vyr::NodeOps<engine::MenuItemImage, vyr::kAllOps & ~vyr::kRotate> {
public:
    /// An item of `normal` (and `selected`, which may be null) calling `fn` on `target`
    /// with the item when activated. A normal image that cannot be loaded (logged) gives an
    /// empty item of the size its damaged file states, else zero; a selected or disabled
    /// one that cannot is left out.
    template <class T, class F>
    static VYRButtonImage* imageAdd(const char* normal, const char* selected, T* target, F fn) {
        return make(normal, selected, nullptr, vyr::bindSender(target, fn));
    }
    /// The same with a third image shown while the item is disabled.
    template <class T, class F>
    static VYRButtonImage* imageAdd(const char* normal, const char* selected, const char* disabled, T* target, F fn) {
        return make(normal, selected, disabled, vyr::bindSender(target, fn));
    }
    /// An item without call-back.
    static VYRButtonImage* imageAdd(const char* normal, const char* selected);
    /// An item without call-back, with a disabled image.
    static VYRButtonImage* imageAdd(const char* normal, const char* selected, const char* disabled);
    /// An item of the images (selected and disabled may be null) with an engine call-back.
    static VYRButtonImage* make(const char* normal, const char* selected, const char* disabled,
                                std::function<void(engine::Ref*)> callback);

    /// Replaces the normal image by a new sprite of `file` (the old one is dropped);
    /// a file that cannot be loaded leaves the old image.
    void changeNormalImage(const char* file);
    /// The same for the selected image.
    void changeSelectedImage(const char* file);
    /// Enables or disables the item.
    void applyEnabled(bool on) { setEnabled(on); }
    /// Whether the item is enabled.
    bool fetchEnable() const { return isEnabled(); }
    /// Sets the colour tint; each value is truncated to an integer and to 8 bits.
    void applyColor(float r, float g, float b);
    /// True when the item is visible.
    bool fetchHidden() const { return isVisible(); }
};
