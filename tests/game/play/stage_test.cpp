/*
 * Plays stages from property lists the tests write themselves, then checks what the player would
 * see and what the settings keep. A typical test writes a stage file, starts the screen on it,
 * steps frames through h and reads back the state, the board's sprites, the clock and the log.
 * PlayStageClear adds a board one cell short of a full line, which the grading tests fill at a
 * chosen moment. One table of unusable files feeds two suites, so the screen and the bare file
 * reader have to refuse the same faults with the same log text.
 */
#include "common/settings_keys.h"
#include "play/stage_file.h"
#include "play_screen_fixture.h"

#include <iterator>
#include <string>
#include <vector>

namespace pilo::testing {
namespace {

using PlayStage = PlayScreen;

// Tap points on the same height: kLeft moves the falling cells one column to the left, kDrop sends
// them down.
constexpr Vec2 kLeft{40, 78}, kDrop{280, 78};

// Row 0 full but for column 0, one line to go. The falling cells stack harmlessly in
// column 4 until clearTheLine steers one into the hole.
struct PlayStageClear : PlayScreen {
    // The line count is lowered after the start, because starting a stage sets its own count. With
    // one line to go, a single full row ends the stage.
    PlayLayer* startOneLineShort(int stage, int time)
    {
        PlayLayer* p = startStage(stage, time, rowsWithHole(1, 0));
        p->state().remainLines = 1;
        return p;
    }
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves just this helper, and
    // the calling test carries on.
    void clearTheLine()
    {
        // Four taps take the falling cells from column 4 to column 0, where row 0 has its hole.
        for (int i = 0; i < 4; ++i) {
            h.tapBase(kLeft.x, kLeft.y);
        }
        // Checked before the drop: from another column the cells would land on the full part of
        // the row and clear nothing.
        ASSERT_EQ(blockX(), 0);
        h.tapBase(kDrop.x, kDrop.y);
        ASSERT_TRUE(play()->state().stageCleared);
    }
};

TEST_F(PlayStage, PresetCellsComeFromTheStageFile)
{
    // Positions in the file read {column,row}, while the grid is indexed [row][column]: "{9,17}"
    // must turn up at grid[17][9], and "{2.7,4.2}" at grid[4][2].
    writeStage(12, stageWith(90, {cellXml("0", "{0,0}"), cellXml("11", "{9,17}"),
                                  cellXml("3", "{2.7,4.2}")}));
    status->actionMode = true;
    status->stage = 12;
    PlayLayer* p = build();
    EXPECT_FLOAT_EQ(p->state().stageTimeTotal, 90);
    EXPECT_FLOAT_EQ(p->state().stageTimeLeft, 90);
    EXPECT_EQ(p->state().grid[0][0], 0);
    EXPECT_EQ(p->state().grid[17][9], 11);
    EXPECT_EQ(p->state().grid[4][2], 3); // fractions are cut
    // cellSprite takes row then column, cellPosition takes column then row, so (4, 2) and (2, 4)
    // name the same cell.
    EXPECT_EQ(p->board().cellSprite(4, 2)->position(), p->board().cellPosition(2, 4));
    EXPECT_EQ(p->board().cellSprite(4, 2)->parent(), p->board().boardSprite());
    EXPECT_EQ(readOut(ReadOuts::kTimeTag), "01:30");
    EXPECT_EQ(readOut(ReadOuts::kLinesTag), "10");
}

TEST_F(PlayStage, EachPresetColourIsDrawnWithTheFrameOneAboveIt)
{
    // The frame number is the colour plus one, because colours count from 0 and the pictures from
    // 01.
    const struct {
        const char* colour;
        const char* frame;
    } cases[] = {{"0", "game_box_01.png"},
                 {"9", "game_box_10.png"},
                 // Same type as a rising line's cell, but not its stone.
                 {"10", "game_box_11.png"},
                 {"11", "game_box_12.png"}};
    std::vector<std::string> cells;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Case i goes to column i of row 0, which lets the second loop find its sprite again as
        // cellSprite(0, i).
        cells.push_back(cellXml(cases[i].colour, "{" + std::to_string(i) + ",0}"));
    }
    PlayLayer* p = startStage(13, 60, cells);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Sprite* sprite = p->board().cellSprite(0, int(i));
        const SpriteFrame* frame =
            SpriteFrameCache::instance().spriteFrameByName(p->addImageSuffix(cases[i].frame));
        // Both pointers are checked before they are used. A missing frame would otherwise compare
        // equal to a sprite that shows no frame at all.
        ASSERT_NE(frame, nullptr) << cases[i].frame;
        ASSERT_NE(sprite, nullptr) << cases[i].colour;
        // This compares pointers, so the sprite has to show the cache's own frame object.
        EXPECT_EQ(sprite->displayFrame(), frame) << "colour " << cases[i].colour;
    }
}

TEST_F(PlayStage, RisingLinesAloneUseTheStoneFrame)
{
    // Outside stage mode no preset cells are placed, so what stands in row 0 after rise() came
    // from the rising line.
    status->actionMode = false;
    PlayLayer* p = startPlay();
    p->rise();
    // This is the picture that colour 9 has in a stage file, while a preset colour 10 is drawn
    // with game_box_11.png.
    const SpriteFrame* stone =
        SpriteFrameCache::instance().spriteFrameByName(p->addImageSuffix("game_box_10.png"));
    ASSERT_NE(stone, nullptr);
    int risen = 0;
    for (int c = 0; c < GameState::kColumns; ++c) {
        if (p->state().grid[0][size_t(c)] != GameState::kEmpty) {
            ASSERT_NE(p->board().cellSprite(0, c), nullptr);
            EXPECT_EQ(p->board().cellSprite(0, c)->displayFrame(), stone);
            ++risen;
        }
    }
    // Without a minimum the loop would also pass on an empty row. Seven of the ten columns leave
    // room for up to three holes.
    EXPECT_GE(risen, 7);
}

TEST_F(PlayStage, TheClockCountsDownFromTheStartAndStopsAtZeroWithAFailure)
{
    PlayLayer* p = startStage(5, 60);
    EXPECT_EQ(readOut(ReadOuts::kTimeTag), "01:00");
    h.stepSeconds(1.0f);
    EXPECT_EQ(readOut(ReadOuts::kTimeTag), "00:59");
    // One second of 60 is 1.67 percent, so the ring should stand at about 98.33.
    EXPECT_NEAR(p->stageClock().stageTimerNode()->percentage(), 100 - 100.0f / 60, 1e-3);
    // The limit leaves a second more than the stage lasts, so a clock that runs slow fails here
    // instead of stepping on for good.
    ASSERT_TRUE(h.stepUntil([&] { return st().playEnded; }, 61 * 60));
    EXPECT_EQ(readOut(ReadOuts::kTimeTag), "00:00");
    EXPECT_FLOAT_EQ(p->state().stageTimeLeft, 0);
    EXPECT_FLOAT_EQ(p->stageClock().stageTimerNode()->percentage(), 0);
    EXPECT_FALSE(p->state().stageCleared);
    h.stepSeconds(2); // the failure animation, before the result takes tag 9
    EXPECT_EQ(readOut(ReadOuts::kTimeTag), "00:00"); // never below zero
    EXPECT_FLOAT_EQ(p->state().stageTimeLeft, 0);
}

TEST_F(PlayStage, ATimeTooLongForTheClockIsCutWithALogLine)
{
    // 2^24 - 1 s is the longest time a float clock still counts down by whole seconds.
    const struct {
        int time;
        bool cut;
    } cases[] = {
        {(1 << 24) - 1, false}, {1 << 24, true}, {(1 << 24) + 1, true}, {2147483647, true}};
    for (const auto& c : cases) {
        // A new capture for each case keeps the lines of earlier stages out of this check.
        LogCapture log;
        PlayLayer* p = startStage(25, c.time);
        // All four cases end at 2^24 - 1 = 16777215 s. The float comparison allows a few units in
        // the last place and would let 2^24 through, so the exact proof is the read-out: 16777215
        // = 279620 * 60 + 15.
        EXPECT_FLOAT_EQ(p->state().stageTimeTotal, float((1 << 24) - 1)) << c.time;
        EXPECT_EQ(readOut(ReadOuts::kTimeTag), "279620:15") << c.time;
        h.stepSeconds(1.0f);
        EXPECT_EQ(readOut(ReadOuts::kTimeTag), "279620:14") << c.time;
        // Checked in both directions: the longest time that fits must not be logged, and a cut one
        // must be logged with the number the file gave.
        EXPECT_EQ(log.contains("plist/action25.plist: \"time\" is " + std::to_string(c.time) +
                               " s, more than the clock can count"),
                  c.cut)
            << c.time;
        EXPECT_TRUE(st().playing) << c.time;
    }
}

// A stage of `time` seconds, cleared when `left` of them remain, earns `grade`.
struct GradeCase {
    int time;
    int left;
    int grade;
};

// Takes the one-line-short board from PlayStageClear and the numbers from the parameter.
class PlayStageGrade : public PlayStageClear, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(PlayStageGrade, TheTimeLeftGradesAClearedStage)
{
    const auto c = GetParam();
    PlayLayer* p = startOneLineShort(7, c.time);
    // Lets the clock run down untouched until the wanted time is left. The limit of 70 * 60 steps
    // covers the longest stage used here.
    ASSERT_TRUE(h.stepUntil([&] { return p->state().stageTimeLeft <= float(c.left); }, 70 * 60));
    clearTheLine();
    // Grade and best time are read once the result panel is up, not at the moment of clearing.
    ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
    EXPECT_EQ(p->stageClock().stageGrade(), c.grade);
    EXPECT_EQ(storedInt(keys::stageGrade(7), -1), c.grade);
    // The best time is the time used, not the time left: 60 s with 40 left stores 20, and 50 s
    // with 33 left stores 17.
    EXPECT_EQ(storedInt(keys::stageBest(7), -1), c.time - c.left);
}

// The shares of time left are 66.7, 66 and 1.7 percent. The first two lie close on either side of
// the step between grades 3 and 2.
INSTANTIATE_TEST_SUITE_P(Grades, PlayStageGrade,
                         ::testing::Values(GradeCase{60, 40, 3}, GradeCase{50, 33, 2},
                                           GradeCase{60, 1, 1}));

TEST_F(PlayStage, AFailedStageKeepsTheEarlierGradeAndBestTime)
{
    auto& store = SettingsStore::instance();
    store.setIntegerForKey(keys::stageGrade(9), 2);
    store.setIntegerForKey(keys::stageBest(9), 30);
    store.flush();
    // Two seconds with no input: the clock runs out and the stage fails by itself.
    PlayLayer* p = startStage(9, 2);
    ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
    // A failure has grade 0 on the clock but must not be written over the stored 2, nor may the
    // time used replace the stored 30.
    EXPECT_EQ(p->stageClock().stageGrade(), 0);
    EXPECT_EQ(storedInt(keys::stageGrade(9), -1), 2);
    EXPECT_EQ(storedInt(keys::stageBest(9), -1), 30);
}

TEST_F(PlayStage, AFailedStageLeavesAnOddNegativeGradeAlone)
{
    auto& store = SettingsStore::instance();
    // A stored -1 is lower than the 0 of a failure, so code that merely keeps the higher grade
    // would overwrite it.
    store.setIntegerForKey(keys::stageGrade(11), -1);
    store.flush();
    PlayLayer* p = startStage(11, 2);
    ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
    EXPECT_EQ(p->stageClock().stageGrade(), 0);
    // The fallback is -99 because -1 is the stored value itself and could not be told from a
    // missing key.
    EXPECT_EQ(storedInt(keys::stageGrade(11), -99), -1);
    EXPECT_EQ(storedInt(keys::stageBest(11), -99), -99);
}

TEST_F(PlayStageClear, AFasterClearLowersTheBestTimeEvenWithALowerGrade)
{
    auto& store = SettingsStore::instance();
    // The earlier play has the better grade and the slower time, so the two records have to move
    // independently of each other.
    store.setIntegerForKey(keys::stageGrade(10), 3);
    store.setIntegerForKey(keys::stageBest(10), 50);
    store.flush();
    PlayLayer* p = startOneLineShort(10, 60);
    ASSERT_TRUE(h.stepUntil([&] { return p->state().stageTimeLeft <= 15; }, 70 * 60));
    clearTheLine();
    ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
    // 15 s left of 60 gives grade 1, below the stored 3, which stays. The time used is 60 - 15 =
    // 45, below the stored 50, which is replaced.
    EXPECT_EQ(p->stageClock().stageGrade(), 1);
    EXPECT_EQ(storedInt(keys::stageGrade(10), -1), 3);
    EXPECT_EQ(storedInt(keys::stageBest(10), -1), 45);
}

// --- stage files that cannot be used as they are

struct UnusableCase {
    // Serves as the failure message and, through caseName, as part of the test's name.
    const char* name;
    const char* text; // null: no file at all
    // A fragment that must occur in the logged fault.
    const char* logged;
};

class PlayStageUnusable : public PlayScreen, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(PlayStageUnusable, ReturnsToTheStageSelectWithNothingStored)
{
    const auto c = GetParam();
    const int stage = 21;
    // Clears away what an earlier case wrote under the same number. The "missing" case depends on
    // it, since it writes nothing.
    std::filesystem::remove(assets / "plist" / "action21.plist");
    if (c.text) {
        writeStage(stage, c.text);
    }
    status->actionMode = true;
    status->stage = stage;
    // The capture starts before the scene is built, because the stage file is read and refused on
    // the way.
    LogCapture log;
    auto scene = PlayLayer::scene();
    ASSERT_NE(scene, nullptr);
    // p points into the scene and is read again after the stage select has taken over, so `scene`
    // must stay in hand until the last check.
    auto* p = dynamic_cast<PlayLayer*>(scene->getChildByTag(PlayLayer::kSceneTag));
    Director::instance().runWithScene(scene);
    EXPECT_TRUE(log.contains("plist/action21.plist")) << c.name;
    EXPECT_TRUE(log.contains(c.logged)) << c.name;
    EXPECT_EQ(gameStatusCode(*status), 2); // no game for the host, and no pause panel
    // Asking for the pause menu on a refused stage must change nothing.
    p->panels().selPauseMenu();
    EXPECT_FALSE(p->state().paused);
    ASSERT_TRUE(h.stepUntil([&] { return h.screenAs<StandInStageSelect>() != nullptr; }, 5 * 60));
    EXPECT_FALSE(p->state().playing);
    // Getting the fallback of -1 back shows that no key was written.
    EXPECT_EQ(storedInt(keys::stageGrade(stage), -1), -1);
    EXPECT_EQ(storedInt(keys::stageBest(stage), -1), -1);
}

// A row gives the file's text and the words expected in the log. The last one is a number no int
// can hold, which is refused, unlike the too long times that do fit an int and are cut to the
// longest one.
const UnusableCase kUnusable[] = {
    UnusableCase{"missing", nullptr, "missing"},
    UnusableCase{"not a property list", "time=60", "not a property list"},
    UnusableCase{"array at the root",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>",
                 "not a property list"},
    UnusableCase{"no time",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>cells</key>"
                 "<array/></dict></plist>",
                 "no \"time\""},
    UnusableCase{"zero time",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>time</key>"
                 "<string>0</string><key>cells</key><array/></dict></plist>",
                 "not above 0"},
    UnusableCase{"negative time",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>time</key>"
                 "<integer>-5</integer></dict></plist>",
                 "not above 0"},
    UnusableCase{"time past an int",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>time</key>"
                 "<string>99999999999</string></dict></plist>",
                 "not a whole number"},
};

// GoogleTest accepts only letters, digits and underscores in these names: "no time" becomes
// no_time. Names must still differ after the change.
std::string caseName(const ::testing::TestParamInfo<UnusableCase>& param)
{
    std::string n = param.param.name;
    for (char& ch : n) {
        // isalnum is undefined for negative values, which a plain char can have, hence the cast.
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return n;
}

INSTANTIATE_TEST_SUITE_P(Faults, PlayStageUnusable, ::testing::ValuesIn(kUnusable), caseName);

// The rules alone read a stage by its path: the same faults, the same lines.
class StageFileAtPath : public PlayScreen, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(StageFileAtPath, RefusesWhatTheScreenRefuses)
{
    const auto c = GetParam();
    const auto path = assets / stageFileName(21);
    std::filesystem::remove(path);
    if (c.text) {
        writeStage(21, c.text);
    }
    // The callback accepts every number it is asked about, so a refusal must come from the file
    // itself.
    const StageRead read = readStageFileAt(path.string(), [](int) { return true; });
    EXPECT_FALSE(read.stage) << c.name;
    // Exactly one fault: a refused file must not trail further complaints. This is an ASSERT
    // because the next line reads faults[0].
    ASSERT_EQ(read.faults.size(), 1u) << c.name;
    EXPECT_NE(read.faults[0].find(c.logged), std::string::npos) << c.name << ": " << read.faults[0];
}

INSTANTIATE_TEST_SUITE_P(Faults, StageFileAtPath, ::testing::ValuesIn(kUnusable), caseName);

TEST_F(PlayStage, AStageReadByItsPathIsTheStageTheScreenReads)
{
    // Columns run from 0 to 9, so the fourth cell, at column 10, lies off the board.
    writeStage(12, stageWith(90, {cellXml("0", "{0,0}"), cellXml("3", "{2.7,4.2}"),
                                  cellXml("11", "{9,17}"), cellXml("4", "{10,0}")}));
    const auto any = [](int) { return true; };
    const auto byName = readStageFile(stageFileName(12), any);
    const auto byPath = readStageFileAt((assets / stageFileName(12)).string(), any).stage;
    ASSERT_TRUE(byName && byPath);
    EXPECT_EQ(byPath->time, byName->time);
    ASSERT_EQ(byPath->cells.size(), 3u); // the one off the board is left out
    for (size_t i = 0; i < byPath->cells.size(); ++i) {
        EXPECT_EQ(byPath->cells[i].colour, byName->cells[i].colour);
        EXPECT_EQ(byPath->cells[i].column, byName->cells[i].column);
        EXPECT_EQ(byPath->cells[i].row, byName->cells[i].row);
    }
}

TEST_F(PlayStage, BadCellsAreSkippedOneLogLineEach)
{
    LogCapture log;
    // Nine bad entries and one good one: colours above and below 0 to 11, column 10, row 18,
    // column -1, a position that is no point, no position, an entry that is no dictionary, and no
    // colour. The good one comes last, which shows that reading goes on after a fault.
    PlayLayer* p = startStage(
        22, 30,
        {cellXml("12", "{1,1}"), cellXml("-1", "{1,2}"), cellXml("2", "{10,0}"),
         cellXml("2", "{0,18}"), cellXml("2", "{-1,3}"), cellXml("2", "nonsense"),
         "<dict><key>color</key><string>2</string></dict>", "<string>stray</string>",
         "<dict><key>position</key><string>{3,3}</string></dict>", cellXml("5", "{6,6}")});
    int faults = 0;
    for (const auto& line : log.lines()) {
        // The comparison adds 1 for a line about a cell of this file and 0 for others.
        faults += line.find("plist/action22.plist: cell") != std::string::npos;
    }
    EXPECT_EQ(faults, 9);
    int cells = 0;
    for (int r = 0; r < GameState::kRows; ++r) {
        for (int c = 0; c < GameState::kColumns; ++c) {
            cells += occupied(r, c);
        }
    }
    // The whole board is counted, so a bad cell moved to some other place would show up too.
    EXPECT_EQ(cells, 1);
    EXPECT_EQ(p->state().grid[6][6], 5);
    EXPECT_TRUE(st().playing);
}

TEST_F(PlayStage, NoCellsMeansAnEmptyBoardAndTheStageStillRuns)
{
    // The "cells" key is absent, not empty. That costs a log line, whereas a missing "time"
    // refuses the stage.
    writeStage(23, stageXml("<dict><key>time</key><integer>45</integer></dict>"));
    status->actionMode = true;
    status->stage = 23;
    LogCapture log;
    PlayLayer* p = startPlay();
    EXPECT_TRUE(log.contains("plist/action23.plist: no \"cells\""));
    EXPECT_FLOAT_EQ(p->state().stageTimeTotal, 45);
    EXPECT_TRUE(st().playing);
}

TEST_F(PlayStage, ALaterCellAtTheSamePlaceReplacesTheEarlierOne)
{
    PlayLayer* p = startStage(24, 30, {cellXml("1", "{2,2}"), cellXml("7", "{2,2}")});
    EXPECT_EQ(p->state().grid[2][2], 7);
    int boardCells = 0;
    // The grid alone would not show a first sprite left behind under the second, so the board's
    // children at that spot are counted.
    const Vec2 at = p->board().cellPosition(2, 2);
    for (const auto& c : p->board().boardSprite()->children()) {
        boardCells += c->position() == at;
    }
    EXPECT_EQ(boardCells, 1);
}

} // namespace
} // namespace pilo::testing
