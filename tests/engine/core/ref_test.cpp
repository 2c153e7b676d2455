#include "engine/actions/actions.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "harness/engine_harness.h"

#include <gtest/gtest.h>
#include <type_traits>
#include <utility>

namespace pilo {
namespace {

template <class R>
concept RawPointerFromGet = requires(R&& r)
{
    std::forward<R>(r).get();
};

// A raw pointer taken from a temporary reference dangles as soon as the statement ends
// (`Node* n = Node::create();`), so neither path may compile.
static_assert(!std::is_convertible_v<Ref<Node>&&, Node*>);
static_assert(!std::is_convertible_v<Ref<Sprite>&&, Node*>);
static_assert(!RawPointerFromGet<Ref<Node>&&>);
static_assert(!RawPointerFromGet<const Ref<Node>&&>);
// Named references keep both.
static_assert(std::is_convertible_v<Ref<Node>&, Node*>);
static_assert(std::is_convertible_v<const Ref<Sprite>&, Node*>);
static_assert(RawPointerFromGet<Ref<Node>&>);
// Temporaries still go where ownership is taken.
static_assert(std::is_convertible_v<Ref<Sprite>&&, Ref<Node>>);

TEST(Ref, TheTreeAndTheActionManagerKeepTemporariesAlive)
{
    testing::EngineHarness h;
    const int before = Node::liveCount();
    auto parent = Node::create();
    parent->onEnter();
    parent->addChild(Sprite::create(), 3, 7);
    Node* child = parent->getChildByTag(7);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->referenceCount(), 1);
    EXPECT_EQ(child->zOrder(), 3);

    Action* running = child->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
    ASSERT_NE(running, nullptr);
    EXPECT_GE(running->referenceCount(), 1);
    EXPECT_EQ(child->numberOfRunningActions(), 1u);

    parent->removeAllChildren();
    EXPECT_EQ(Node::liveCount(), before + 1);
    parent->onExit();
}

} // namespace
} // namespace pilo
