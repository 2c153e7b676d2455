/*
 * Drives the play screen by touches and checks what reaches the falling block, the angle, the
 * queue and the button lights. A touch on a button acts at press and, for left, right and drop,
 * repeats as frames are stepped; a touch above the joystick is a gesture, read as a tap, a swipe
 * or a flick. Layout and gesture switches are set before the press they are meant to affect. Tests
 * that loop over cases reset the director after each, so that each starts a new play screen.
 */
#include "common/desktop_settings.h"
#include "common/settings_keys.h"
#include "engine/audio_engine.h"
#include "play_screen_fixture.h"

namespace pilo::testing {
namespace {

using PlayControls = PlayScreen;

// Button-row layout (the default) on a 320 x 480 screen.
constexpr Vec2 kLeft{40, 78}, kRight{120, 78}, kRotate{200, 78}, kDrop{280, 78};

// Differs from the recording host in this one answer, so a test can tell the effect of the desktop
// apart.
class DesktopRecordingHost : public RecordingHost {
public:
    bool isDesktop() const override { return true; }
};

TEST_F(PlayControls, HiddenTouchButtonsNeitherShowNorTakeTouchesOnTheDesktopOnly)
{
    // Saved once for both passes: the setting is the same, and the host alone decides whether it
    // hides the buttons.
    DesktopSettings hidden;
    hidden.hideTouchButtons = true;
    hidden.save(SettingsStore::instance());
    for (bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop" : "another host");
        if (desktop) {
            setHostServices(std::make_unique<DesktopRecordingHost>());
        } else {
            setHostServices(std::make_unique<RecordingHost>());
        }
        PlayLayer* p = startPlay();
        const Controls::Buttons& bar = p->controls().bar();
        for (Sprite* b : {bar.left.get(), bar.right.get(), bar.rotate.get(), bar.fall.get()}) {
            EXPECT_EQ(b->isVisible(), !desktop);
        }
        const int x = blockX();
        h.tapBase(kLeft.x, kLeft.y);
        EXPECT_EQ(blockX(), desktop ? x : x - 1);
        h.tapBase(288, 227); // the layout toggle goes with the buttons
        EXPECT_EQ(p->controls().joystickType(), desktop ? 1 : 0);
        h.tapBase(33, 425); // the pause button stays
        EXPECT_TRUE(p->state().paused);
        p->panels().selDoResume();
        Director::instance().reset();
        // The toggle may have stored the other layout; putting 1 back keeps the passes independent
        // of their order.
        SettingsStore::instance().setIntegerForKey(keys::kJoystickType, 1);
    }
}

TEST_F(PlayControls, AHeldLeftMovesAtPressAfterAnEighthAndThenEveryThirtiethOfASecond)
{
    startPlay();
    ASSERT_EQ(blockX(), 4);
    h.downBase(kLeft.x, kLeft.y);
    EXPECT_EQ(blockX(), 3);
    std::vector<int> xs;
    for (int frame = 1; frame <= 12; ++frame) {
        h.step();
        xs.push_back(blockX());
    }
    // 0.13 s is the 8th frame at 60 Hz; 0.03 s takes two frames.
    EXPECT_EQ(xs, (std::vector<int>{3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 1, 0}));
    // A press lights the button in both layouts, although one of them is hidden, and the release
    // must put out both.
    EXPECT_TRUE(lit(play()->controls().bar().left) && lit(play()->controls().pad().left));
    h.upBase(kLeft.x, kLeft.y);
    EXPECT_FALSE(lit(play()->controls().bar().left) || lit(play()->controls().pad().left));
}

TEST_F(PlayControls, RepeatsComeAtMostOncePerFrame)
{
    startPlay();
    h.downBase(kRight.x, kRight.y); // 5
    h.step(2, 0.05f);               // 0.10 s: no repeat yet
    EXPECT_EQ(blockX(), 5);
    h.step(1, 0.05f); // 0.15 s
    EXPECT_EQ(blockX(), 6);
    // A slow frame brings no burst. With repeats due at 0.13 s and then 0.03 s apart, five would
    // fall within the first 0.25 s (0.13, 0.16, 0.19, 0.22, 0.25), but the three frames from 0.15
    // s on give one move each: 6, 7, 8.
    h.step(1, 0.05f); // each 0.05 s frame covers the 0.03 s delay only once
    EXPECT_EQ(blockX(), 7);
    h.step(1, 0.05f);
    EXPECT_EQ(blockX(), 8);
    h.upBase(kRight.x, kRight.y);
    h.step(3, 0.05f);
    EXPECT_EQ(blockX(), 8);
}

TEST_F(PlayControls, PressingRightWhileLeftIsHeldReleasesLeft)
{
    startPlay();
    h.downBase(kLeft.x, kLeft.y, 0);
    EXPECT_EQ(blockX(), 3);
    // The second finger has its own id, so the first is still down. The press moves the block from
    // 3 back to 4 and takes over the repeat.
    h.downBase(kRight.x, kRight.y, 1);
    EXPECT_EQ(blockX(), 4);
    EXPECT_FALSE(lit(play()->controls().bar().left));
    EXPECT_TRUE(lit(play()->controls().bar().right));
    h.stepSeconds(0.2f); // only right repeats now
    EXPECT_GT(blockX(), 4);
    h.upBase(kRight.x, kRight.y, 1);
    const int x = blockX();
    h.stepSeconds(0.3f);
    EXPECT_EQ(blockX(), x); // the left finger, still down, no longer repeats
    h.upBase(kLeft.x, kLeft.y, 0);
}

TEST_F(PlayControls, ASwipeMovesOnlyPastFortyUnitsAndThenKeepsMoving)
{
    startPlay();
    h.downBase(150, 300);
    h.moveBase(120, 300); // 30 units
    EXPECT_EQ(blockX(), 4);
    // Distance is measured from the press, not from the last move: this step is 11 units, but 150
    // - 109 = 41 passes the limit of 40.
    h.moveBase(109, 300); // 41 units from the start
    EXPECT_EQ(blockX(), 3);
    h.step(5);
    EXPECT_EQ(blockX(), 3);
    h.step(1); // 0.1 s
    EXPECT_EQ(blockX(), 2);
    h.step(6);
    EXPECT_EQ(blockX(), 1);
    h.upBase(109, 300);
    h.stepSeconds(0.5f);
    EXPECT_EQ(blockX(), 1);
    EXPECT_FALSE(play()->controls().isGestureMoved());
}

TEST_F(PlayControls, TheGestureAreaEndsAboveTheJoystickOfTheLayout)
{
    for (int layout : {1, 0}) {
        SCOPED_TRACE(layout);
        SettingsStore::instance().setIntegerForKey(keys::kJoystickType, layout);
        PlayLayer* p = startPlay();
        EXPECT_EQ(p->controls().joystickType(), layout);
        // This height lies above the button row of layout 1 but still within the joystick area of
        // layout 0, so the same touch is a gesture in one and not in the other.
        h.downBase(150, 120);
        EXPECT_EQ(p->controls().isGestureTouch(), layout == 1);
        h.upBase(150, 120);
        // Switched off with the screen already built: the flag counts at the next press, even at a
        // height that is gesture area in both layouts.
        status->gestureOn = false;
        h.downBase(150, 300);
        EXPECT_FALSE(p->controls().isGestureTouch());
        h.upBase(150, 300);
        status->gestureOn = true;
        Director::instance().reset();
    }
}

TEST_F(PlayControls, AGestureTapRotatesOnReleaseAndTheRotateButtonOnPress)
{
    PlayLayer* p = startPlay();
    h.downBase(150, 300);
    EXPECT_EQ(p->state().turnAngle, 0);
    // Until the finger lifts, the touch could still turn into a swipe, so the turn waits for the
    // release; the rotate button below has nothing to wait for.
    h.upBase(150, 300);
    EXPECT_EQ(p->state().turnAngle, 90);

    h.downBase(kRotate.x, kRotate.y);
    EXPECT_EQ(p->state().turnAngle, 180);
    EXPECT_TRUE(lit(p->controls().bar().rotate));
    h.upBase(kRotate.x, kRotate.y);
    EXPECT_EQ(p->state().turnAngle, 180);
    EXPECT_FALSE(lit(p->controls().bar().rotate));
}

TEST_F(PlayControls, AQuickDownwardFlickHardDrops)
{
    struct Case {
        double ms;
        bool hardDrop;
    };
    // The limit is exclusive: 299 ms is still a flick, 300 ms no longer.
    for (const Case c : {Case{299, true}, Case{300, false}}) {
        SCOPED_TRACE(c.ms);
        startPlay();
        h.downBase(150, 300);
        h.moveBase(150, 239); // a 61-unit downward step soft-drops once
        EXPECT_EQ(blockY(), 16);
        // Moves the clock without stepping a frame, so the two cases differ in the time of the
        // release and in nothing else.
        h.advanceClock(c.ms);
        h.upBase(150, 239);
        // On an empty board a hard drop fills row 0, while the soft drop alone leaves the block at
        // 16.
        EXPECT_EQ(occupied(0, 4), c.hardDrop);
        if (!c.hardDrop) {
            EXPECT_EQ(blockY(), 16);
        }
        Director::instance().reset();
    }
}

TEST_F(PlayControls, AShortTapOnTheDropButtonSoftDropsAtPressAndHardDropsAtRelease)
{
    startPlay();
    h.downBase(kDrop.x, kDrop.y);
    EXPECT_EQ(blockY(), 16);
    EXPECT_FALSE(occupied(0, 4));
    h.upBase(kDrop.x, kDrop.y);
    EXPECT_TRUE(occupied(0, 4));
    EXPECT_EQ(blockY(), 17); // the next block

    // Held longer, the drop button only soft-drops, every 0.1 s.
    h.downBase(kDrop.x, kDrop.y);
    h.stepSeconds(0.35f);
    h.upBase(kDrop.x, kDrop.y);
    // One row at the press, then repeats at 0.1, 0.2 and 0.3 s: 17 - 1 - 3 = 13.
    EXPECT_EQ(blockY(), 17 - 1 - 3);
    // Row 0 was filled by the first block, so a hard drop of this one would show up in row 1.
    EXPECT_FALSE(occupied(1, 4));
}

TEST_F(PlayControls, WithGesturesOffOnlyTheHoldAreaAndMenuAnswerAboveTheJoystick)
{
    status->gestureOn = false;
    PlayLayer* p = startPlay();
    h.tapBase(150, 300);
    h.downBase(150, 400);
    // 90 units left and 150 down, far past the swipe limit, yet neither column nor row may change.
    h.moveBase(60, 250);
    h.upBase(60, 250);
    EXPECT_EQ(p->state().turnAngle, 0);
    EXPECT_EQ(blockX(), 4);
    EXPECT_EQ(blockY(), 17);
    h.tapBase(33, 323);
    // The queue holds four types until a block is held, so five means that the hold area answered.
    EXPECT_EQ(p->state().queue.size(), 5u);
}

TEST_F(PlayControls, TheToggleSwitchesAndStoresTheLayoutButNotWhilePaused)
{
    PlayLayer* p = startPlay();
    EXPECT_TRUE(p->controls().bar().left->isVisible());
    EXPECT_FALSE(p->controls().pad().left->isVisible());
    h.tapBase(288, 227);
    EXPECT_EQ(p->controls().joystickType(), 0);
    EXPECT_TRUE(p->controls().pad().fall->isVisible());
    EXPECT_FALSE(p->controls().bar().fall->isVisible());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(storedInt(keys::kJoystickType, -1), 0);

    h.tapBase(33, 425); // pause
    ASSERT_TRUE(st().paused);
    h.tapBase(288, 227);
    EXPECT_EQ(p->controls().joystickType(), 0);
    EXPECT_EQ(storedInt(keys::kJoystickType, -1), 0);
}

TEST_F(PlayControls, AStoredLayoutOtherThanZeroOrOneBecomesZeroOnTheFirstPress)
{
    SettingsStore::instance().setIntegerForKey(keys::kJoystickType, 7);
    PlayLayer* p = startPlay();
    // A stored 7 shows the button row just as 1 does; the toggle then goes to 0, as it would from
    // 1.
    EXPECT_TRUE(p->controls().bar().left->isVisible());
    p->controls().selItemJoystick();
    EXPECT_EQ(storedInt(keys::kJoystickType, -1), 0);
}

TEST_F(PlayControls, ACancelledTouchStopsTheRepeat)
{
    startPlay();
    h.downBase(kLeft.x, kLeft.y);
    h.touchCancel(h.basePoint(kLeft.x, kLeft.y));
    h.stepSeconds(0.3f);
    // The move made at the press stays; 0.3 s would have been long enough for several repeats.
    EXPECT_EQ(blockX(), 3);
    EXPECT_FALSE(lit(play()->controls().bar().left));
}

// The pause panel takes every touch and key, so a release while it is open never reaches
// the controls: opening it ends each press.
TEST_F(PlayControls, APressReleasedWhilePausedDoesNotGoOnAfterResume)
{
    struct Case {
        const char* name;
        Vec2 down, moveTo; // moveTo == down: no swipe
    };
    // The swipe covers 50 units, past the limit of 40, so it is already repeating when the panel
    // opens.
    for (const Case& c : {Case{"left", kLeft, kLeft}, Case{"right", kRight, kRight},
                          Case{"drop", kDrop, kDrop}, Case{"swipe", {150, 300}, {100, 300}}}) {
        SCOPED_TRACE(c.name);
        PlayLayer* p = startPlay();
        h.downBase(c.down.x, c.down.y);
        h.moveBase(c.moveTo.x, c.moveTo.y);
        h.step();
        p->panels().selPauseMenu();
        h.upBase(c.moveTo.x, c.moveTo.y);
        p->panels().selDoResume();
        // Read after the resume, so that moves made before the pause do not count.
        const int x = blockX(), y = blockY();
        h.stepSeconds(0.5f);
        EXPECT_EQ(blockX(), x);
        // A drop button still held would take about five rows in this half second, one every 0.1
        // s.
        EXPECT_GE(blockY(), y - 1); // the fall alone, no soft drop
        for (Sprite* b :
             {p->controls().bar().left, p->controls().bar().right, p->controls().bar().fall,
              p->controls().pad().left, p->controls().pad().right, p->controls().pad().fall}) {
            EXPECT_FALSE(lit(b));
        }
        Director::instance().reset();
    }
}

// The tree goes as every screen's shared teardown takes it, while a press is down and
// before the play screen lets go of anything: the release, a hold tap and a new press
// then meet the detached controls, which end the press as on screen.
TEST_F(PlayControls, ControlsOutliveTheTreeTheyWereTakenFrom)
{
    PlayLayer* p = startPlay();
    h.downBase(kLeft.x, kLeft.y);
    ASSERT_EQ(blockX(), 3);
    p->designNode->removeAllChildren(true);

    h.upBase(kLeft.x, kLeft.y);
    EXPECT_FALSE(lit(p->controls().bar().left) || lit(p->controls().pad().left));
    h.stepSeconds(0.3f);
    EXPECT_EQ(blockX(), 3); // the release stopped the repeat
    h.tapBase(33, 323);
    EXPECT_EQ(p->state().queue.size(), 5u);
    h.downBase(kDrop.x, kDrop.y);
    EXPECT_TRUE(lit(p->controls().bar().fall));
    h.upBase(kDrop.x, kDrop.y);
    EXPECT_FALSE(lit(p->controls().bar().fall));
    // The button is still outside the tree, so the lights checked above were switched on a sprite
    // with no parent. The controls must therefore keep their sprites alive themselves.
    EXPECT_EQ(p->controls().bar().fall->parent(), nullptr);
}

} // namespace
} // namespace pilo::testing
