#pragma once

#include "engine/sprite.h"
#include "engine/touch.h"

#include <functional>
#include <string>
#include <type_traits>

namespace pilo {

// What a button lying on a scrolling surface needs of its scroll view: whether a touch
// lies inside the view's visible panel.
class ScrollViewport {
public:
    virtual ~ScrollViewport() = default;
    virtual bool containsTouchLocation(const Touch* touch) const = 0;
};

// A sprite that is a button by itself: it takes touches straight from the dispatcher
// while it is in the running scene, shows a pressed look while held and calls its
// target back when a press is released on it. Buttons that do not swallow (scroll
// items) arbitrate through the shared claim priority of KpUtil.
// How a button looks while held.
enum class PressedLook {
    None,
    FileSwap,  // the image file named as the pressed picture
    FrameSwap, // the sprite frame named as the pressed picture
    Tint,      // grey over the button and its sprite children
};

struct KpButtonOptions {
    PressedLook pressedLook = PressedLook::None;
    // A scroll item does not swallow its touches, and a drag cancels its press.
    bool isScrollItem = false;
    // When set, a release counts only inside this view.
    ScrollViewport* scrollView = nullptr;
};

class KpButton : public Sprite, public TargetedTouchDelegate {
public:
    using Options = KpButtonOptions;
    // Drags past this (parent units) cancel the press of a scroll item.
    static constexpr float kMoveSlop = 5;

    using NodeCallback = std::function<void(Node*)>;
    using PlainCallback = std::function<void()>;
    // What a release calls: with the button, or without it (a plain call-back also
    // answers while the director is paused, for popups).
    struct Callback {
        Callback() = default;
        Callback(NodeCallback f) : withNode(std::move(f)) {}
        Callback(PlainCallback f) : plain(std::move(f)) {}
        NodeCallback withNode;
        PlainCallback plain;
    };

    // From the image file `normal`; `selected` names the pressed picture of FileSwap.
    static Ref<KpButton> create(Object* target, const std::string& normal,
                                const std::string& selected, Callback callback,
                                const Options& options = {});
    // From the sprite frame named `normal`; `selected` names the pressed frame of FrameSwap.
    static Ref<KpButton> createWithSpriteFrameName(Object* target, const std::string& normal,
                                                   const std::string& selected, Callback callback,
                                                   const Options& options = {});
    // From a frame; keeps no names, so only Tint gives it a pressed look.
    static Ref<KpButton> createWithSpriteFrame(Object* target, SpriteFrame* normal,
                                               SpriteFrame* selected, Callback callback,
                                               const Options& options = {});

    // The same with a member function of the target as the call-back.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static Ref<KpButton> create(T* target, const std::string& normal, const std::string& selected,
                                M callback, const Options& options = {})
    {
        return create(target, normal, selected, bind(target, callback), options);
    }
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static Ref<KpButton> createWithSpriteFrameName(T* target, const std::string& normal,
                                                   const std::string& selected, M callback,
                                                   const Options& options = {})
    {
        return createWithSpriteFrameName(target, normal, selected, bind(target, callback), options);
    }
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static Ref<KpButton> createWithSpriteFrame(T* target, SpriteFrame* normal,
                                               SpriteFrame* selected, M callback,
                                               const Options& options = {})
    {
        return createWithSpriteFrame(target, normal, selected, bind(target, callback), options);
    }

    ~KpButton() override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void setEnable(bool enable);
    bool getEnable() const { return isEnable_; }
    void setIgnoreTransparent(bool ignore) { ignoreTransparent_ = ignore; }
    void setInPopup(bool inPopup) { isInPopup_ = inPopup; }
    // The claim priority among buttons; the dispatcher priority stays -128.
    void setTouchPriority(int priority) { buttonPriority_ = priority; }
    int touchPriority() const { return buttonPriority_; }

    void setSelected();
    void setUnSelected();

    // `point` in the parent's space, inside the scaled rectangle; edges are outside and
    // rotation is ignored.
    bool isTouchedButton(Vec2 point) const;
    bool isInRect(const Touch* touch) const;
    // Whether the picture is fully transparent (alpha 0) under `worldPoint`.
    bool isPixelTransparent(Vec2 worldPoint) const;

    Object* target() const { return target_; }
    PressedLook pressedLook() const { return pressedLook_; }
    bool swallowsTouches() const { return swallowsTouches_; }
    const std::string& normalName() const { return normalName_; }
    const std::string& selectedName() const { return selectedName_; }

private:
    KpButton() = default;
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static NodeCallback bind(T* target, void (U::*fn)(Node*))
    {
        U* self = target;
        if (!self || !fn) {
            return {};
        }
        return [self, fn](Node* node) { (self->*fn)(node); };
    }
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static PlainCallback bind(T* target, void (U::*fn)())
    {
        U* self = target;
        if (!self || !fn) {
            return {};
        }
        return [self, fn] { (self->*fn)(); };
    }
    static Ref<KpButton> make(Object* target, Callback callback, const Options& options);
    Vec2 inParent(Vec2 world) const;
    void tintWithChildren(Color3 color);
    // The pressed look of touchBegan, one action step later, unless a move or release
    // has set the look since.
    void showQueuedPressLook();

    Object* target_ = nullptr; // not retained
    NodeCallback nodeCallback_;
    PlainCallback plainCallback_;
    ScrollViewport* scrollView_ = nullptr;
    bool isEnable_ = true;
    bool swallowsTouches_ = true;
    bool ignoreTransparent_ = false;
    PressedLook pressedLook_ = PressedLook::None;
    std::string selectedName_;
    std::string normalName_;
    Vec2 touchBeganPoint_;
    bool isMoved_ = false;
    bool isInPopup_ = false;
    int buttonPriority_ = 0;
    bool registered_ = false;
    bool pressLookQueued_ = false;
};

} // namespace pilo
