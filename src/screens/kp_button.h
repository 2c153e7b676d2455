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
class KpButton : public Sprite, public TargetedTouchDelegate {
public:
    // Pressed looks; any other type has none.
    static constexpr int kFileSwap = 10;
    static constexpr int kFrameSwap = 11;
    static constexpr int kTint = 12;
    // Drags past this (parent units) cancel the press of a scroll item.
    static constexpr float kMoveSlop = 5;

    using NodeCallback = std::function<void(Node*)>;
    using PlainCallback = std::function<void()>;

    // From the image file `normal`; `selected` names the pressed picture of type 10.
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static Ref<KpButton> create(T* target, const std::string& normal, const std::string& selected,
                                void (U::*callback)(Node*), int buttonType, bool isScrollItem,
                                ScrollViewport* scrollView = nullptr)
    {
        return create(target, normal, selected, bind(target, callback), buttonType, isScrollItem,
                      scrollView);
    }
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static Ref<KpButton> create(T* target, const std::string& normal, const std::string& selected,
                                void (U::*callback)(), int buttonType, bool isScrollItem,
                                ScrollViewport* scrollView = nullptr)
    {
        return create(target, normal, selected, bind(target, callback), buttonType, isScrollItem,
                      scrollView);
    }
    // From the sprite frame named `normal`; `selected` names the pressed frame of type 11.
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static Ref<KpButton> createWithSpriteFrameName(T* target, const std::string& normal,
                                                   const std::string& selected,
                                                   void (U::*callback)(Node*), int buttonType,
                                                   bool isScrollItem,
                                                   ScrollViewport* scrollView = nullptr)
    {
        return createWithSpriteFrameName(target, normal, selected, bind(target, callback),
                                         buttonType, isScrollItem, scrollView);
    }
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static Ref<KpButton> createWithSpriteFrameName(T* target, const std::string& normal,
                                                   const std::string& selected,
                                                   void (U::*callback)(), int buttonType,
                                                   bool isScrollItem,
                                                   ScrollViewport* scrollView = nullptr)
    {
        return createWithSpriteFrameName(target, normal, selected, bind(target, callback),
                                         buttonType, isScrollItem, scrollView);
    }
    // From a frame; keeps no names, so only type 12 gives it a pressed look.
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static Ref<KpButton> createWithSpriteFrame(T* target, SpriteFrame* normal,
                                               SpriteFrame* selected, void (U::*callback)(),
                                               int buttonType, bool isScrollItem,
                                               ScrollViewport* scrollView = nullptr)
    {
        return createWithSpriteFrame(target, normal, selected, bind(target, callback), buttonType,
                                     isScrollItem, scrollView);
    }

    // The same with the call-back already bound to its target.
    static Ref<KpButton> create(Object* target, const std::string& normal,
                                const std::string& selected, NodeCallback callback, int buttonType,
                                bool isScrollItem, ScrollViewport* scrollView);
    static Ref<KpButton> create(Object* target, const std::string& normal,
                                const std::string& selected, PlainCallback callback, int buttonType,
                                bool isScrollItem, ScrollViewport* scrollView);
    static Ref<KpButton> createWithSpriteFrameName(Object* target, const std::string& normal,
                                                   const std::string& selected,
                                                   NodeCallback callback, int buttonType,
                                                   bool isScrollItem, ScrollViewport* scrollView);
    static Ref<KpButton> createWithSpriteFrameName(Object* target, const std::string& normal,
                                                   const std::string& selected,
                                                   PlainCallback callback, int buttonType,
                                                   bool isScrollItem, ScrollViewport* scrollView);
    static Ref<KpButton> createWithSpriteFrame(Object* target, SpriteFrame* normal,
                                               SpriteFrame* selected, PlainCallback callback,
                                               int buttonType, bool isScrollItem,
                                               ScrollViewport* scrollView);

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
    int buttonType() const { return buttonType_; }
    bool swallowsTouches() const { return swallowsTouches_; }
    const std::string& normalName() const { return normalName_; }
    const std::string& selectedName() const { return selectedName_; }

private:
    KpButton() = default;
    template <class T, class U> static NodeCallback bind(T* target, void (U::*fn)(Node*))
    {
        U* self = target;
        if (!self || !fn) {
            return {};
        }
        return [self, fn](Node* node) { (self->*fn)(node); };
    }
    template <class T, class U> static PlainCallback bind(T* target, void (U::*fn)())
    {
        U* self = target;
        if (!self || !fn) {
            return {};
        }
        return [self, fn] { (self->*fn)(); };
    }
    static Ref<KpButton> make(Object* target, NodeCallback nodeCallback,
                              PlainCallback plainCallback, int buttonType, bool isScrollItem,
                              ScrollViewport* scrollView);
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
    int buttonType_ = 0;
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
