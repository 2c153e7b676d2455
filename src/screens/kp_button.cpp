/*
 * A sprite that acts as a button: it registers for touches while on stage, changes its look while
 * held, and runs a callback when released over itself. Buttons compete through a claim priority
 * shared in KpUtil, taken in touchBegan and given back by setUnSelected. The pressed look is
 * queued as an action rather than set at once, and a flag lets a later move or release call it
 * off. Callbacks normally run as actions too, except for plain ones while the director is paused.
 * Inside a scroll view, a drag beyond a small distance cancels the click.
 */
#include "screens/kp_button.h"

#include "common/game_status.h"
#include "common/kp_util.h"
#include "engine/actions/call_func.h"
#include "engine/director.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"

#include <cmath>

namespace pilo {
namespace {

// The shared claim value meaning that no button holds a touch.
constexpr int kNoClaim = -128;
constexpr int kDispatcherPriority = -128;
constexpr Color3 kPressedTint{128, 128, 128};
constexpr Color3 kDisabledTint{96, 96, 96};
constexpr Color3 kNormalTint{255, 255, 255};

} // namespace

// Common setup for the three create functions, which call it only once their picture is known to
// exist. A scroll item does not swallow its touches, so the list beneath can receive them and
// scroll.
Ref<KpButton> KpButton::make(Object* target, Callback callback, const Options& options)
{
    Ref<KpButton> b(new KpButton);
    b->setAnchorPoint({0.5f, 0.5f});
    b->target_ = target;
    b->nodeCallback_ = std::move(callback.withNode);
    b->plainCallback_ = std::move(callback.plain);
    b->pressedLook_ = options.pressedLook;
    b->swallowsTouches_ = !options.isScrollItem;
    b->scrollView_ = options.scrollView;
    return b;
}

Ref<KpButton> KpButton::create(Object* target, const std::string& normal,
                               const std::string& selected, Callback callback,
                               const Options& options)
{
    Texture* texture = TextureCache::instance().addImage(normal);
    if (!texture) {
        return nullptr;
    }
    auto b = make(target, std::move(callback), options);
    b->setTexture(texture);
    b->normalName_ = normal;
    b->selectedName_ = selected;
    return b;
}

Ref<KpButton> KpButton::createWithSpriteFrameName(Object* target, const std::string& normal,
                                                  const std::string& selected, Callback callback,
                                                  const Options& options)
{
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(normal);
    if (!frame) {
        return nullptr;
    }
    auto b = make(target, std::move(callback), options);
    b->setDisplayFrame(frame);
    b->normalName_ = normal;
    b->selectedName_ = selected;
    return b;
}

// No picture names are stored here, so FileSwap and FrameSwap find empty names and leave the
// picture as it is; Tint still works.
Ref<KpButton> KpButton::createWithSpriteFrame(Object* target, SpriteFrame* normal, SpriteFrame*,
                                              Callback callback, const Options& options)
{
    if (!normal) {
        return nullptr;
    }
    auto b = make(target, std::move(callback), options);
    b->setDisplayFrame(normal);
    return b;
}

KpButton::~KpButton()
{
    // Normally gone with onExit; a button dropped while running must not stay behind.
    if (registered_) {
        Director::instance().touchDispatcher().removeDelegate(
            static_cast<TargetedTouchDelegate*>(this));
    }
}

void KpButton::onEnter()
{
    // Pairs with the removal in onExit; registered_ records which half has run, so the destructor
    // removes only a delegate still listed.
    Director::instance().touchDispatcher().addTargetedDelegate(this, kDispatcherPriority,
                                                               swallowsTouches_);
    registered_ = true;
    Sprite::onEnter();
}

void KpButton::onExit()
{
    Director::instance().touchDispatcher().removeDelegate(
        static_cast<TargetedTouchDelegate*>(this));
    registered_ = false;
    Sprite::onExit();
}

void KpButton::setEnable(bool enable)
{
    isEnable_ = enable;
    setColor(enable ? kNormalTint : kDisabledTint);
}

// Reaches direct children that are sprites, such as a label on the button, but not their own
// children.
void KpButton::tintWithChildren(Color3 color)
{
    setColor(color);
    for (const auto& child : children()) {
        if (auto* sprite = dynamic_cast<Sprite*>(child.get())) {
            sprite->setColor(color);
        }
    }
}

void KpButton::setSelected()
{
    switch (pressedLook_) {
    case PressedLook::FileSwap:
        // An empty name means there is no pressed picture, and a file that fails to load keeps the
        // current one.
        if (!selectedName_.empty()) {
            if (Texture* t = TextureCache::instance().addImage(selectedName_)) {
                setTexture(t);
            }
        }
        break;
    case PressedLook::FrameSwap:
        if (!selectedName_.empty()) {
            setDisplayFrame(SpriteFrameCache::instance().spriteFrameByName(selectedName_));
        }
        break;
    case PressedLook::Tint:
        tintWithChildren(kPressedTint);
        break;
    case PressedLook::None:
        break;
    }
}

void KpButton::setUnSelected()
{
    switch (pressedLook_) {
    case PressedLook::FileSwap:
        if (!normalName_.empty()) {
            if (Texture* t = TextureCache::instance().addImage(normalName_)) {
                setTexture(t);
            }
        }
        break;
    case PressedLook::FrameSwap:
        if (!normalName_.empty()) {
            setDisplayFrame(SpriteFrameCache::instance().spriteFrameByName(normalName_));
        }
        break;
    case PressedLook::Tint:
        tintWithChildren(kNormalTint);
        break;
    case PressedLook::None:
        break;
    }
    // Gives back the claim whatever the look is. Left at this button's priority, it would make
    // touchBegan refuse every button of lower priority from then on.
    KpUtil::getInstance()->touchPriority = kNoClaim;
}

// Takes a point in the parent's space, as inParent gives it, and accounts for scale and anchor but
// not rotation. A button 100 wide at scale 0.5, centred on x 160, spans 135 to 185; the edges
// themselves miss.
bool KpButton::isTouchedButton(Vec2 p) const
{
    const Size content = contentSize();
    const float w = content.width * scaleX();
    const float h = content.height * scaleY();
    const Vec2 at = position(), anchor = anchorPoint();
    const float left = at.x - w * anchor.x;
    const float bottom = at.y - h * anchor.y;
    return left < p.x && p.x < left + w && bottom < p.y && p.y < bottom + h;
}

// False when there is no scroll view, so callers check scrollView_ first.
bool KpButton::isInRect(const Touch* touch) const
{
    return scrollView_ && scrollView_->containsTouchLocation(touch);
}

bool KpButton::isPixelTransparent(Vec2 worldPoint) const
{
    // The texture keeps its pixels on the CPU (top row first), which is what drawing it
    // untransformed into a target of its own size and reading that back would give.
    const Texture* t = texture();
    if (!t) {
        return true;
    }
    const Vec2 local = convertToNodeSpace(worldPoint);
    const int width = t->pixelsWide(), height = t->pixelsHigh();
    // Truncated towards zero, so points just left of or below the picture fall on its
    // first column or row; anything further out is off the picture.
    const float fx = std::trunc(local.x), fy = std::trunc(local.y);
    if (fx < 0 || fy < 0 || fx >= float(width) || fy >= float(height)) {
        return true;
    }
    const int x = int(fx);
    // In a picture 64 pixels high, the bottom row, fy = 0, is stored as row 63.
    const int rowFromTop = height - 1 - int(fy); // node space counts rows upward
    // Four bytes per pixel with alpha last, hence the 3. The size check below treats a pixel
    // outside the stored data as transparent.
    const size_t offset = (size_t(rowFromTop) * size_t(width) + size_t(x)) * 4 + 3;
    const auto& pixels = t->pixels();
    return offset >= pixels.size() || pixels[offset] == 0;
}

Vec2 KpButton::inParent(Vec2 world) const
{
    return parent() ? parent()->convertToNodeSpace(world) : world;
}

bool KpButton::touchBegan(Touch* touch)
{
    const Vec2 p = inParent(touch->startLocation());
    // Buttons in a popup skip the global switch, so the screen's other buttons can be turned off
    // while the popup still answers.
    if (!isInPopup_ && !GameStatus::sharedInstance()->isButtonTouchable) {
        return false;
    }
    if (!isEnable_ || !isTouchedButton(p)) {
        return false;
    }
    touchBeganPoint_ = p;
    KpUtil* shared = KpUtil::getInstance();
    // Only a strictly higher claim refuses the touch; an equal one lets this button take over.
    if (shared->touchPriority > buttonPriority_) {
        return false; // a button of higher claim priority holds this touch
    }
    shared->touchPriority = buttonPriority_;
    // The rectangle test has already passed; this narrows it to the visible shape. The claim was
    // just taken, so it has to be released before refusing.
    if (ignoreTransparent_ && isPixelTransparent(touch->startLocation())) {
        shared->touchPriority = kNoClaim;
        return false;
    }
    pressLookQueued_ = true;
    runAction(CallFunc::create(this, &KpButton::showQueuedPressLook));
    return true;
}

void KpButton::showQueuedPressLook()
{
    // The flag is cleared by a move or release that came first, and then this does nothing.
    if (pressLookQueued_) {
        pressLookQueued_ = false;
        setSelected();
    }
}

void KpButton::touchMoved(Touch* touch)
{
    const Vec2 p = inParent(touch->location());
    // Measured from the touch's start on each axis separately, and only for scroll items. Once
    // set, the mark remains even if the finger comes back, so the release does not count as a
    // click.
    if (!swallowsTouches_ && (std::fabs(p.x - touchBeganPoint_.x) > kMoveSlop ||
                              std::fabs(p.y - touchBeganPoint_.y) > kMoveSlop)) {
        isMoved_ = true;
    }
    pressLookQueued_ = false; // the look set here is newer
    if (isTouchedButton(p)) {
        setSelected();
    } else {
        setUnSelected();
    }
}

void KpButton::touchEnded(Touch* touch)
{
    const Vec2 p = inParent(touch->location());
    // A press and release in one frame: the queued look would run after this one.
    pressLookQueued_ = false;
    // Runs before the early returns below, so the look and the claim are reset even when the
    // release triggers nothing.
    setUnSelected();
    if (isMoved_) {
        isMoved_ = false;
        return;
    }
    // An item may reach past the edge of its scroll view; releasing out there must not trigger it.
    if (scrollView_ && !isInRect(touch)) {
        return;
    }
    if (!isTouchedButton(p)) {
        return;
    }
    // The callback that takes the node wins if both are set, and it goes through an action even
    // while paused.
    if (nodeCallback_) {
        runAction(CallFuncN::create(nodeCallback_));
    } else if (plainCallback_) {
        if (Director::instance().isPaused()) {
            // Actions wait while paused; a popup's buttons must still answer.
            plainCallback_();
        } else {
            runAction(CallFunc::create(plainCallback_));
        }
    }
}

void KpButton::touchCancelled(Touch*)
{
    // Resets the look and the claim through an action, not within the cancel call itself.
    runAction(CallFunc::create(this, &KpButton::setUnSelected));
}

} // namespace pilo
