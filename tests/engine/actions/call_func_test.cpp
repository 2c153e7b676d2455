/*
 * Runs the callback actions against small node classes that record what reaches them. The
 * callbacks are bound as members of an object or as function objects, and differ in whether they
 * receive the target and a data pointer. The last test covers creation with nothing to call.
 */
#include "action_test_util.h"
#include "engine/actions/actions.h"
#include "engine/node.h"
#include "harness/engine_harness.h"

#include <functional>
#include <gtest/gtest.h>

namespace pilo {
namespace {

using testing::kFrame;

class Base : public Node {
public:
    // Naming this through Board still gives a pointer to a member of Base, so create must accept
    // an object of a class derived from the member's own.
    void removeSprite(Node* sprite) { removed = sprite; }
    Node* removed = nullptr;
};

class Board : public Base {
public:
    static Ref<Board> create() { return Ref<Board>(new Board); }
    void startGame() { ++started; }
    void replace(Node* sender, void* data)
    {
        lastSender = sender;
        lastData = data;
    }
    int started = 0;
    Node* lastSender = nullptr;
    void* lastData = nullptr;
};

// Starts the action anew and steps it once, which is enough for a callback to fire.
void run(Action& action, Node* target)
{
    action.startWithTarget(target);
    action.step(kFrame);
}

TEST(CallFuncAction, MemberFunctionsGetTheTargetAndTheData)
{
    auto game = Board::create();
    auto panel = Node::create();
    int scene = 0;

    auto start = CallFunc::create(game.get(), &Board::startGame);
    run(*start, panel);
    EXPECT_EQ(game->started, 1);

    // A member of a base class, through the derived object.
    auto remove = CallFuncN::create(game.get(), &Board::removeSprite);
    run(*remove, panel);
    EXPECT_EQ(game->removed, panel.get());

    auto replace = CallFuncND::create(game.get(), &Board::replace, &scene);
    // The target is the game itself this time, so it is both the receiver and the sender.
    run(*replace, game);
    EXPECT_EQ(game->lastSender, game.get());
    EXPECT_EQ(game->lastData, &scene);
}

TEST(CallFuncAction, FunctionsFireOncePerRun)
{
    auto node = Node::create();
    int calls = 0;
    Node* seen = nullptr;
    auto call = CallFuncN::create([&](Node* n) {
        ++calls;
        seen = n;
    });
    run(*call, node);
    EXPECT_TRUE(call->isDone());
    EXPECT_EQ(seen, node.get());
    // Starting the finished action again lets it fire a second time.
    run(*call, node);
    EXPECT_EQ(calls, 2);
}

TEST(CallFuncAction, MissingFunctionGivesNullAndALogLine)
{
    // Must exist before the calls whose log lines it collects; the three refusals give one line
    // each.
    testing::LogCapture log;
    EXPECT_FALSE(CallFunc::create(std::function<void()>()));
    // The member function is valid here, and the null object alone makes create refuse.
    EXPECT_FALSE(CallFuncN::create(static_cast<Board*>(nullptr), &Board::removeSprite));
    EXPECT_FALSE(CallFuncND::create(std::function<void(Node*, void*)>(), nullptr));
    EXPECT_EQ(log.lines().size(), 3u);
}

} // namespace
} // namespace pilo
