/*
 * Checks the engine's own guards: which misuse of the node tree, reference counts and engine
 * thread aborts, and with what message. The aborting cases are listed in tables and run as death
 * tests, so the abort happens in a child process and the test program goes on. Tests on the
 * EngineAssert fixture are skipped when NDEBUG is defined, while the plain EngineTree tests cover
 * legal changes and how the tree behaves with the checks compiled out.
 */
#include "engine/director.h"
#include "engine/node.h"
#include "harness/engine_harness.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace pilo {
namespace {

// Each broken invariant aborts with its reason, file and line on the log, in builds with
// assertions; release builds compile the checks out.
class EngineAssert : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef NDEBUG
        GTEST_SKIP() << "assertions are compiled out of release builds";
#endif
        // This style runs the test program afresh for each death test instead of only forking,
        // which suits a process that has started threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

struct Misuse {
    const char* name;
    // Runs inside the death test, so whatever it changes is lost with the child process.
    std::function<void()> act;
    // Matched as a regular expression against the error output, so a part of the text is enough.
    const char* message;
};

TEST_F(EngineAssert, TreeAndReferenceCountMisuseAborts)
{
    const Misuse cases[] = {
        {"second parent",
         [] {
             auto a = Node::create(), b = Node::create(), c = Node::create();
             a->addChild(c);
             b->addChild(c);
         },
         "addChild of a node that already has a parent"},
        {"child of itself",
         [] {
             auto a = Node::create();
             a->addChild(a);
         },
         "addChild of a node to itself or its descendant"},
        {"child of its own descendant",
         [] {
             auto root = Node::create(), mid = Node::create(), leaf = Node::create();
             root->addChild(mid);
             mid->addChild(leaf);
             leaf->addChild(root);
         },
         "addChild of a node to itself or its descendant"},
        {"removing a stranger",
         [] {
             auto a = Node::create(), b = Node::create();
             a->removeChild(b);
         },
         "removeChild of a node that is not a child"},
        {"removing another parent's child",
         [] {
             auto a = Node::create(), b = Node::create(), c = Node::create();
             b->addChild(c);
             a->removeChild(c);
         },
         "removeChild of a node that is not a child"},
        {"release below zero",
         [] {
             // An object on the stack that no reference has taken, so the very first release has
             // nothing to give back.
             Object unheld;
             unheld.release();
         },
         "release of an object nobody holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pattern in front of the reason demands a source file and line, as in "x.cpp:12: ",
        // so a message without its place fails.
        EXPECT_DEATH(c.act(), std::string("\\.(cpp|h):[0-9]+: ") + c.message);
    }
}

TEST(EngineTree, LegalChangesPass)
{
    // Not on the fixture above, so this runs in release builds too.
    testing::EngineHarness h;
    auto root = Node::create(), a = Node::create(), b = Node::create();
    root->addChild(a);
    a->addChild(b);
    root->addChild(nullptr); // a picture that failed to load
    a->removeChild(b);
    root->addChild(b); // a former child may move
    root->removeChild(nullptr);
    // The two children are a and b; the null child added no entry.
    EXPECT_EQ(root->children().size(), 2u);
}

#ifdef NDEBUG
TEST(EngineTree, WithoutAssertionsASecondParentOrACycleIsRefused)
{
    // The calls that would abort with assertions must leave the tree as it was: root above mid
    // above leaf, and other empty.
    testing::EngineHarness h;
    auto root = Node::create(), mid = Node::create(), leaf = Node::create(), other = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    leaf->addChild(root);
    leaf->addChild(leaf);
    other->addChild(leaf);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_TRUE(leaf->children().empty());
    EXPECT_EQ(leaf->parent(), mid.get());
    EXPECT_TRUE(other->children().empty());
    // The leaf belongs to mid, so asking another node to remove it must not detach it.
    other->removeChild(leaf);
    EXPECT_EQ(leaf->parent(), mid.get());
}
#endif

TEST_F(EngineAssert, EngineCallsFromAnotherThreadAbort)
{
    testing::EngineHarness h;
    std::thread::id other;
    // The thread exists to supply an id. It is joined before the id is read, and the id differs
    // from that of the test's own thread, which is still running.
    std::thread([&] { other = std::this_thread::get_id(); }).join();
    auto& d = Director::instance();

    const Misuse cases[] = {
        {"frame", [&] { d.mainLoop(0); }, "mainLoop: engine-thread call from another thread"},
        {"drawing", [&] { d.drawScene(); }, "drawScene: engine-thread call from another thread"},
        {"touch",
         [&] {
             d.handleTouchInPoints(Director::TouchPhase::Began, 1, {1, 1});
         },
         "handleTouchInPoints: engine-thread call"},
        {"tree", [] { Node::create()->addChild(Node::create()); }, "addChild from another thread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The foreign thread is set inside the death test, so the director of the test process
        // keeps its own setting for the next case.
        EXPECT_DEATH(
            {
                d.setEngineThread(other);
                c.act();
            },
            c.message);
    }

    // The recorded thread itself passes, and a reset forgets it.
    d.setEngineThread(std::this_thread::get_id());
    d.mainLoop(0);
    d.setEngineThread(other);
    // With the other thread recorded, the mainLoop call below would abort; it passes because reset
    // has cleared the record.
    d.reset();
    EXPECT_TRUE(d.onEngineThread());
    d.mainLoop(0);
}

} // namespace
} // namespace pilo
