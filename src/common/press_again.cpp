#include "common/press_again.h"

#include "common/screen.h"
#include "engine/actions/actions.h"
#include "engine/sprite.h"

namespace pilo {
namespace {

// One hint at a time under a parent.
constexpr int kHintTag = 0x7f0c06;

} // namespace

bool SecondPress::press(double nowMs)
{
    if (askedAt_ >= 0 && nowMs - askedAt_ <= kWindowMs) {
        askedAt_ = -1;
        return true;
    }
    askedAt_ = nowMs;
    return false;
}

void showPressAgainHint(Screen& screen, Node* parent, const char* english, const char* korean,
                        Vec2 where)
{
    if (!parent) {
        return;
    }
    parent->removeChildByTag(kHintTag, true);
    auto hint = Sprite::create(screen.addImageSuffix(Screen::getLocale() == 1 ? korean : english));
    if (!hint) {
        return; // the key still asks; the player only misses the words
    }
    hint->setPosition(screen.base(where.x, where.y));
    parent->addChild(hint, 50, kHintTag);
    hint->runAction(
        Sequence::create({DelayTime::create(float(SecondPress::kWindowMs / 1000)),
                          CallFuncN::create([](Node* n) { n->removeFromParent(true); })}));
}

} // namespace pilo
