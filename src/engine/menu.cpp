/*
 * Turns touches on a menu into presses and call-backs of its items. While enabled and running, a
 * Menu is registered with the touch dispatcher; a touch that begins on an item selects it, moving
 * changes the selection, and lifting the finger activates whatever is still selected. The held
 * item sits in tracked_, which is given up whenever the menu leaves the dispatcher. Sprite items
 * show the selection by switching pictures, and toggles pass it on to their current sub-item.
 */
#include "engine/menu.h"

#include "engine/director.h"
#include "engine/log.h"

namespace pilo {

void MenuItem::activate()
{
    if (enabled_ && callback_) {
        Ref<MenuItem> keep(this); // the call-back may remove this item
        // Runs a copy, since the call-back may call setCallback and so destroy the function being
        // executed.
        auto cb = callback_;
        cb(this);
    }
}

Ref<MenuItemSprite> MenuItemSprite::create(const Ref<Sprite>& normal,
                                           const Ref<Sprite>& selectedImage, Callback cb)
{
    if (!normal) {
        return nullptr;
    }
    Ref<MenuItemSprite> item(new MenuItemSprite);
    item->initWithImages(normal, selectedImage, std::move(cb));
    return item;
}

void MenuItemSprite::initWithImages(Sprite* normal, Sprite* selectedImage, Callback cb)
{
    // These raw pointers stay valid because addChild below makes the item own the sprites. The
    // normal picture must not be null, as updateImages uses it unchecked.
    normal_ = normal;
    selectedImage_ = selectedImage;
    callback_ = std::move(cb);
    setContentSize(normal->contentSize());
    for (Sprite* s : {normal, selectedImage}) {
        if (s) {
            // Both pictures share the item's lower left corner, and the normal one alone sets the
            // touch area.
            s->setAnchorPoint({0, 0});
            s->setPosition(0, 0);
            addChild(s);
        }
    }
    updateImages();
}

void MenuItemSprite::updateImages()
{
    // Without a pressed picture the normal one stays visible during a press.
    const bool showSelected = selected_ && selectedImage_;
    normal_->setVisible(!showSelected);
    if (selectedImage_) {
        selectedImage_->setVisible(showSelected);
    }
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImages();
}

Ref<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                         const std::string& selectedFile, Callback cb)
{
    Ref<Sprite> normal = Sprite::create(normalFile);
    if (!normal) {
        return nullptr;
    }
    // An empty name and a failed load both end as null, which the item accepts.
    Ref<Sprite> pressed = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Ref<MenuItemImage> item(new MenuItemImage);
    item->initWithImages(normal, pressed, std::move(cb));
    return item;
}

Ref<MenuItemToggle> MenuItemToggle::create(Callback cb, std::initializer_list<Ref<MenuItem>> items)
{
    Ref<MenuItemToggle> t(new MenuItemToggle);
    t->callback_ = std::move(cb);
    for (const auto& i : items) {
        if (i) {
            t->items_.push_back(i);
        }
    }
    if (t->items_.empty()) {
        return nullptr;
    }
    t->setSelectedIndex(0);
    return t;
}

MenuItem* MenuItemToggle::selectedItem() const
{
    return index_ < items_.size() ? items_[index_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index)
{
    // index_ starts at ~0u, so the first call with 0 is not taken for a repeat and does attach a
    // sub-item.
    if (index >= items_.size() || index == index_) {
        return;
    }
    if (MenuItem* old = selectedItem()) {
        // No cleanup, so the hidden sub-item keeps its actions and timers; items_ keeps it alive.
        old->removeFromParent(false);
    }
    index_ = index;
    MenuItem* item = items_[index_];
    setContentSize(item->contentSize());
    // Items are anchored at their middle, so this centres the sub-item in the toggle's area.
    item->setPosition(contentSize().width / 2, contentSize().height / 2);
    addChild(item);
}

void MenuItemToggle::activate()
{
    if (!enabled_) {
        return;
    }
    // Moves on before calling back, so the call-back sees the new index. With two items, 0 goes to
    // 1 and 1 wraps to 0; create never returns an empty toggle, so the modulus is not zero.
    setSelectedIndex((index_ + 1) % unsigned(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* i = selectedItem()) {
        i->selected();
    }
}

void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    if (MenuItem* i = selectedItem()) {
        i->unselected();
    }
}

Ref<Menu> Menu::create(std::initializer_list<Ref<MenuItem>> items)
{
    Ref<Menu> m(new Menu);
    for (const auto& i : items) {
        if (i) {
            m->addChild(i);
        }
    }
    return m;
}

Menu::~Menu()
{
    if (registered_) {
        Director::instance().touchDispatcher().removeDelegate(
            static_cast<TargetedTouchDelegate*>(this));
    }
}

void Menu::syncRegistration()
{
    auto& td = Director::instance().touchDispatcher();
    // Every change of either condition must be followed by a call here; comparing with registered_
    // makes repeated calls harmless.
    const bool want = touchEnabled_ && isRunning();
    if (want && !registered_) {
        td.addTargetedDelegate(this, kTouchPriority, true);
    } else if (!want && registered_) {
        td.removeDelegate(static_cast<TargetedTouchDelegate*>(this));
        // The rest of this touch will not activate anything, so the pressed look is taken back
        // now.
        if (tracked_) {
            tracked_->unselected();
            tracked_.reset();
        }
    }
    registered_ = want;
}

void Menu::setTouchEnabled(bool enabled)
{
    touchEnabled_ = enabled;
    syncRegistration();
}

void Menu::onEnter()
{
    // The base call comes first because it sets the running state that syncRegistration reads;
    // onExit needs the same order.
    Node::onEnter();
    syncRegistration();
}

void Menu::onExit()
{
    Node::onExit();
    syncRegistration();
}

MenuItem* Menu::itemForTouch(const Touch* touch) const
{
    // Item rectangles are in the menu's space, so the touch is brought there first.
    const Vec2 p = convertToNodeSpace(touch->location());
    // Topmost first: the last drawn item wins.
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->rect().contains(p)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch)
{
    if (!touchEnabled_ || !isVisible() || tracked_) {
        return false;
    }
    // isVisible covers one node alone, so a menu under a hidden ancestor must be ruled out here.
    for (const Node* n = parent(); n; n = n->parent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) {
        return false;
    }
    tracked_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch)
{
    MenuItem* item = itemForTouch(touch);
    // Sliding off every item leaves tracked_ null, so lifting there activates nothing; sliding
    // back onto an item presses it again.
    if (item != tracked_.get()) {
        if (tracked_) {
            tracked_->unselected();
        }
        tracked_ = item;
        if (tracked_) {
            tracked_->selected();
        }
    }
}

void Menu::touchEnded(Touch* touch)
{
    (void)touch;
    // Emptied before the call-back, which may take the menu off the scene: syncRegistration then
    // finds no item to release. The local reference keeps the item alive until the end.
    Ref<MenuItem> item = std::move(tracked_);
    tracked_.reset();
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch*)
{
    if (tracked_) {
        tracked_->unselected();
    }
    tracked_.reset();
}

} // namespace pilo
