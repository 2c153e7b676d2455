#pragma once

#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/touch.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace pilo {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Object* sender)>;

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isSelected() const { return selected_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void activate();
    // The item's rectangle in its parent's space (the menu's).
    Rect rect() const { return boundingBox(); }

protected:
    MenuItem() { setAnchorPoint({0.5f, 0.5f}); }
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn by a normal picture and a picture shown while pressed.
class MenuItemSprite : public MenuItem {
public:
    static Ref<MenuItemSprite> create(const Ref<Sprite>& normal, const Ref<Sprite>& selectedImage,
                                      Callback cb = {});
    void selected() override;
    void unselected() override;
    Sprite* normalImage() const { return normal_; }
    Sprite* selectedImage() const { return selectedImage_; }

protected:
    MenuItemSprite() = default;
    void initWithImages(Sprite* normal, Sprite* selectedImage, Callback cb);
    void updateImages();
    Sprite* normal_ = nullptr;
    Sprite* selectedImage_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    // Null when the normal picture cannot be loaded; a missing pressed picture reuses it.
    static Ref<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback cb = {});
};

// Cycles through sub-items; a press moves to the next one, then calls back.
class MenuItemToggle : public MenuItem {
public:
    static Ref<MenuItemToggle> create(Callback cb, std::initializer_list<Ref<MenuItem>> items);
    void setSelectedIndex(unsigned index);
    unsigned selectedIndex() const { return index_; }
    MenuItem* selectedItem() const;
    const std::vector<Ref<MenuItem>>& subItems() const { return items_; }

    void activate() override;
    void selected() override;
    void unselected() override;

private:
    MenuItemToggle() = default;
    std::vector<Ref<MenuItem>> items_;
    unsigned index_ = ~0u;
};

// A group of items. A targeted touch delegate at priority -128 that swallows: it takes a
// touch only when it begins on one of its enabled, visible items, and only while the
// menu is touch-enabled and running.
class Menu : public Node, public TargetedTouchDelegate {
public:
    static constexpr int kTouchPriority = -128;
    static Ref<Menu> create(std::initializer_list<Ref<MenuItem>> items = {});
    ~Menu() override;

    void addItem(MenuItem* item) { addChild(item); }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    void onEnter() override;
    void onExit() override;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

private:
    Menu() = default;
    void syncRegistration();
    MenuItem* itemForTouch(const Touch* touch) const;

    bool touchEnabled_ = true;
    bool registered_ = false;
    Ref<MenuItem> tracked_;
};

} // namespace pilo
