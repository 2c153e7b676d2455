/*
 * Covers the state's own consistency checks from two sides: states damaged on purpose must abort
 * the next operation, and a long scripted game must pass without tripping one.
 */
#include "rules_fixture.h"

#include <functional>

namespace pilo::testing {
namespace {

// A state broken from outside is caught by the next operation, with its reason, in
// builds with assertions; release builds compile the checks out.
struct RulesInvariants : Rules {
    void SetUp() override
    {
#ifdef NDEBUG
        GTEST_SKIP() << "assertions are compiled out of release builds";
#endif
        // This style runs the test again from its beginning in the child process, so the setup
        // before each death check has to give the same state every time.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

struct Breakage {
    const char* name;
    std::function<void(GameState&)> breakIt;
    // Matched as a regular expression against the child's error output, so it must follow the
    // wording of the assertion.
    const char* reason;
};

TEST_F(RulesInvariants, ABrokenStateAbortsTheNextOperationWithItsReason)
{
    const Breakage cases[] = {
        {"rows lost", [](GameState& g) { g.grid.resize(10); },
         "the board has fewer rows than the play area"},
        {"queue short", [](GameState& g) { g.queue.pop_back(); },
         "the queue holds four types, and a fifth once one is held"},
        {"queued type", [](GameState& g) { g.queue[0] = 9; }, "a queued type out of range"},
        {"cell off the side", [](GameState& g) { g.block.cells[0].x = GameState::kColumns; },
         "a cell of the falling block off the board"},
        {"combo", [](GameState& g) { g.comboCount = 20; }, "a combo streak out of range"},
        {"lines to clear", [](GameState& g) { g.remainLines = -1; },
         "lines still to clear below zero"},
    };
    start();
    for (const auto& c : cases) {
        // The statement runs in a child process: the damage never reaches this process's state,
        // and each case breaks a whole one.
        EXPECT_DEATH(
            {
                c.breakIt(s);
                s.move(1);
            },
            c.reason)
            << c.name;
    }
}

TEST_F(RulesInvariants, AWholeGameKeepsThemAll)
{
    start({1, 2, 3, 4, 6, 7, 0, 1, 2, 3, 4, 6, 7, 0});
    // Up to 100 s of play, cycling through left, no move and right; it stops early once the game
    // is over.
    for (int i = 0; i < 400 && s.playing; ++i) {
        s.move(i % 3 - 1);
        s.turn();
        if (i % 7 == 0) {
            s.hold();
        }
        s.step(0.25f);
    }
    s.checkInvariants();
}

} // namespace
} // namespace pilo::testing
