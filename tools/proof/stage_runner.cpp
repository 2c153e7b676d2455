/*
 * Plays one game on the rules without drawing: the state is seeded, filled from the stage file for
 * an action stage, then moved by the bot and stepped at 60 frames a second. Cells and clock are
 * set between begin and start. A game that reaches the frame cap counts as not won.
 */
#include "stage_runner.h"

#include "autoplay/planner/rules_player.h"
#include "core/game_state.h"
#include "core/stage_file.h"

#include <cstdio>

namespace pilo::proof {
namespace {

// The cell sheet draws colours 0 to 11; the real assets have every one.
bool colourUsable(int colour)
{
    return colour >= 0 && colour < 12;
}

} // namespace

RunResult playOnce(const std::string& assetRoot, int stage, const RunConfig& config)
{
    RunResult r;
    GameState s{RuleRandom(config.seed)};
    s.actionMode = stage > 0;
    s.stage = stage > 0 ? stage : 1;
    s.waitingStart = true;
    s.begin();
    if (stage > 0) {
        const auto read = readStageFileAt(assetRoot + "/" + stageFileName(stage), colourUsable);
        for (const std::string& fault : read.faults) {
            std::fprintf(stderr, "E/stage: %s\n", fault.c_str());
        }
        const auto& data = read.stage;
        // Faults alone are only printed; without a stage the default result goes back, which
        // counts as a loss.
        if (!data) {
            return r;
        }
        for (const StageCell& c : data->cells) {
            s.setCell(c.row, c.column, c.colour);
        }
        s.setStageTime(float(data->time));
    }
    s.start();

    // The bot reads the share of time left through a reference to s, so s must outlive it; without
    // a stage clock the share is 1.
    autoplay::RulesPlayer bot(
        {config.framesPerMove,
         [&s] { return s.stageTimeTotal > 0 ? double(s.stageTimeLeft / s.stageTimeTotal) : 1.0; }});
    const float dt = 1.0f / 60;
    // Bounded: the longest stage clock or a long classic game.
    const long maxFrames = stage > 0 ? 60L * 60 * 6 : 60L * 60 * 60 * 2;
    // The cap is 21600 frames, six minutes, for a stage and 432000, two hours, for classic.
    for (long f = 0; f < maxFrames; ++f) {
        bot.move(s);
        s.step(dt);
        if (!s.playEnded) {
            continue;
        }
        if (stage > 0) {
            r.won = s.stageCleared;
            r.timeLeft = s.stageTimeLeft;
            break;
        }
        if (s.remainLines > 0) {
            break; // the game is over
        }
        s = s.nextLevel();
        // Reaching maxLevel counts as won; that level itself is not played.
        if (s.level >= config.maxLevel) {
            r.won = true;
            break;
        }
        s.start();
    }
    r.level = s.level;
    r.lines = s.lines;
    r.score = s.score;
    r.moves = bot.movesMade();
    return r;
}

} // namespace pilo::proof
