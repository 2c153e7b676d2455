/*
 * Drives KpButton with simulated touches and checks its hit area, looks, refusals and callbacks.
 * The fixture runs a scene with a counting receiver and an offset layer for the buttons; a test
 * sends touches through the harness, steps frames so that queued actions run, then reads colours,
 * textures and counts. Whether a check stands before or after a step is part of the test, since
 * some effects are immediate and others wait for the next frame. The claim priority in KpUtil, the
 * flag in GameStatus and the sprite frames live in singletons, so the tests set or restore them
 * themselves.
 */
#include "common/game_status.h"
#include "common/kp_util.h"
#include "engine/director.h"
#include "engine/resources/image.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene.h"
#include "harness/game_harness.h"
#include "screens/kp_button.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pilo::testing {
namespace {

constexpr Color3 kWhite{255, 255, 255};
// The tints are compared exactly, so a change of the button's pressed or disabled colour has to be
// matched here.
constexpr Color3 kPressed{128, 128, 128};
constexpr Color3 kDisabled{96, 96, 96};

// Has one method for each callback signature KpButton accepts, counted apart so a test can tell
// which kind ran and how often.
class Receiver : public Node {
public:
    static Ref<Receiver> create() { return Ref<Receiver>(new Receiver); }
    int nodeCalls = 0;
    int plainCalls = 0;
    // Compared by address and never dereferenced here, so it may outlive the button it points to.
    Node* lastNode = nullptr;
    void pressed(Node* node)
    {
        ++nodeCalls;
        lastNode = node;
    }
    void plain() { ++plainCalls; }
};

// Gives a scroll item a visible area that stays put, so a test can place a touch on the button yet
// outside the view.
class FixedViewport : public ScrollViewport {
public:
    explicit FixedViewport(Rect r) : rect(r) {}
    bool containsTouchLocation(const Touch* touch) const override
    {
        return rect.containsStrict(touch->location());
    }
    Rect rect;
};

// Buttons in a layer offset from the scene origin, so parent space is not world space.
class KpButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The claim lives in a singleton, so a test that ended in the middle of a press could pass
        // its claim on; -128 is the value the tests expect when no button holds a touch.
        KpUtil::getInstance()->touchPriority = -128;
        scene = Scene::create();
        receiver = Receiver::create();
        scene->addChild(receiver);
        auto container = Node::create();
        container->setPosition(20, 30);
        // A plain pointer: the container stays alive as a child of the scene, not through this
        // member.
        layer = container;
        scene->addChild(container);
        Director::instance().runWithScene(scene);
        // One frame lets the scene start running before a test adds buttons to it.
        h.step();
    }

    // An RGBA picture in the writable folder; `alphaAt(x, row)` with row 0 at the top.
    std::string picture(const std::string& name, int w, int ht,
                        const std::function<uint8_t(int, int)>& alphaAt = {})
    {
        std::vector<uint8_t> rgba(size_t(w) * size_t(ht) * 4, 200);
        for (int row = 0; row < ht; ++row) {
            for (int x = 0; x < w; ++x) {
                // Four bytes a pixel with alpha last, rows stored from the top. In a picture 40
                // wide, x = 2 in row 1 has its alpha at (40 + 2) * 4 + 3 = 171; the colour bytes
                // keep the fill value 200.
                rgba[(size_t(row) * size_t(w) + size_t(x)) * 4 + 3] =
                    alphaAt ? alphaAt(x, row) : 255;
            }
        }
        const std::string path = (h.dataDir() / name).string();
        EXPECT_TRUE(savePng(path, rgba.data(), w, ht));
        return path;
    }

    // Adds a 40 by 20 button whose centre lies at `at`, so by default it covers 80 to 120 by 90 to
    // 110 in the layer. The pointer returned does not own the button; the layer does, so it must
    // not be used after removeFromParent().
    KpButton* button(bool isScrollItem = false, PressedLook look = PressedLook::Tint,
                     bool nodeCallback = true, Vec2 at = {100, 100})
    {
        const std::string file = picture("button.png", 40, 20);
        // The whole call is repeated in each branch because the two member pointers have different
        // types and could not be the two results of one conditional expression.
        Ref<KpButton> b = nodeCallback ? KpButton::create(receiver.get(), file, "",
                                                          &Receiver::pressed, {look, isScrollItem})
                                       : KpButton::create(receiver.get(), file, "",
                                                          &Receiver::plain, {look, isScrollItem});
        EXPECT_NE(b, nullptr);
        b->setPosition(at);
        layer->addChild(b);
        return b;
    }

    Vec2 world(const Node* node, Vec2 local) const { return node->convertToWorldSpace(local); }
    Vec2 centre(const Node* node) const
    {
        // Half the content size is a point in the node's own space; the conversion adds position,
        // scale and parents. For the default button the local point (20, 10) is (100, 100) in the
        // layer and (120, 130) in the world.
        return world(node, {node->contentSize().width / 2, node->contentSize().height / 2});
    }

    // Declared before the scene and receiver references so that it is destroyed after them.
    GameHarness h;
    Ref<Scene> scene;
    Ref<Receiver> receiver;
    Node* layer = nullptr;
};

TEST_F(KpButtonTest, EdgesCountAsOutside)
{
    KpButton* b = button();
    for (float scale : {1.0f, 2.0f}) {
        b->setScale(scale);
        // At scale 1 the button spans 80 to 120 by 90 to 110, at scale 2 60 to 140 by 80 to 120.
        // The points given to isTouchedButton() are in the parent's space, so the layer's offset
        // is left out here.
        const float left = 100 - 20 * scale, right = 100 + 20 * scale;
        const float bottom = 100 - 10 * scale, top = 100 + 10 * scale;
        const std::vector<std::pair<Vec2, bool>> cases = {
            {{left, 100}, false},          {{right, 100}, false},
            {{100, bottom}, false},        {{100, top}, false},
            {{left + 0.01f, 100}, true},   {{right - 0.01f, 100}, true},
            {{100, bottom + 0.01f}, true}, {{100, top - 0.01f}, true},
            {{left, bottom}, false},       {{100, 100}, true},
        };
        for (const auto& [p, inside] : cases) {
            EXPECT_EQ(b->isTouchedButton(p), inside) << scale << " " << p.x << "," << p.y;
        }
    }
    // Through the dispatcher: parent space is the layer's, 20 and 30 off the world.
    b->setScale(1);
    h.tap({20 + 80, 30 + 100});
    // Node callbacks run from a queued action, so without this step the count would be zero even
    // if the tap had been accepted.
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 0);
    h.tap({20 + 81, 30 + 100});
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 1);
    EXPECT_EQ(receiver->lastNode, b);
}

// The limit holds for each axis by itself and 5 is still within it: a move of (5, 5) fires
// although it is about 7.07 units long, while (6, 0) cancels. For a plain button only the place of
// the release counts.
TEST_F(KpButtonTest, DragsCancelOnlyScrollItemsAndOnlyPastFiveUnits)
{
    struct Case {
        bool isScrollItem;
        std::vector<Vec2> moves; // offsets from the centre, the last is the release
        bool fires;
    };
    const std::vector<Case> cases =
        {
            {false, {{40, 0}, {0, 0}}, true}, // off and back on keeps the press
            {false, {{6, 0}}, true},          {true, {{6, 0}}, false},
            {true, {{0, -6}}, false},         {true, {{5, 5}}, true},
            {true, {{8, 0}, {0, 0}}, false}, // once moved, moved until the release
        };
    for (const auto& c : cases) {
        receiver->nodeCalls = 0;
        // A new button for each case, taken out at the end of the loop, so no moved state or
        // overlapping button carries over to the next one.
        KpButton* b = button(c.isScrollItem);
        const Vec2 start = centre(b);
        h.touchDown(start);
        h.step();
        for (Vec2 m : c.moves) {
            h.touchMove(start + m);
        }
        h.touchUp(start + c.moves.back());
        h.step();
        EXPECT_EQ(receiver->nodeCalls, c.fires ? 1 : 0)
            << c.isScrollItem << " " << c.moves.back().x << "," << c.moves.back().y;
        b->removeFromParent();
    }
}

TEST_F(KpButtonTest, ReleaseOutsideTheButtonOrItsScrollViewDoesNotFire)
{
    KpButton* b = button();
    h.touchDown(centre(b));
    h.step();
    EXPECT_EQ(b->color(), kPressed) << "the pressed look comes with the next action step";
    // 30 units from the centre is past the half width of 20. The normal colour is expected without
    // a step, so leaving the button has to restore it inside the move handler.
    h.touchMove(centre(b) + Vec2{30, 0});
    EXPECT_EQ(b->color(), kWhite);
    h.touchUp(centre(b) + Vec2{30, 0});
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 0);
    EXPECT_EQ(b->color(), kWhite);
    b->removeFromParent();

    // In world space the item spans 100 to 140 and the view ends at 110. The tap at local x 35
    // lands on 135, outside the view, and the one at local x 5 lands on 105, inside it.
    FixedViewport view({0, 0, 110, 480}); // ends left of the button's right half
    const std::string file = picture("scroll.png", 40, 20);
    Ref<KpButton> item = KpButton::create(receiver.get(), file, "", &Receiver::pressed,
                                          {PressedLook::Tint, true, &view});
    item->setPosition(100, 100);
    layer->addChild(item);
    h.tap(world(item, {35, 10})); // on the button, outside the view
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 0);
    h.tap(world(item, {5, 10}));
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 1);
}

TEST_F(KpButtonTest, PressedLooks)
{
    // Tint: the button and its direct sprite children darken while held.
    KpButton* tinted = button();
    auto child = Sprite::create(picture("child.png", 4, 4));
    tinted->addChild(child);
    h.touchDown(centre(tinted));
    // The pressed look is a queued action, so nothing has changed until the step; the way back
    // after the release is checked without one.
    EXPECT_EQ(tinted->color(), kWhite);
    h.step();
    EXPECT_EQ(tinted->color(), kPressed);
    EXPECT_EQ(child->color(), kPressed);
    h.touchUp(centre(tinted));
    EXPECT_EQ(tinted->color(), kWhite);
    EXPECT_EQ(child->color(), kWhite);
    // Removed before any step, so the node callback queued by the release does not run. The zero
    // count checked at the end of this test relies on that.
    tinted->removeFromParent();

    // File swap: the pressed picture while held.
    const std::string normal = picture("normal.png", 40, 20);
    const std::string pressed = picture("pressed.png", 30, 10);
    Ref<KpButton> swapped = KpButton::create(receiver.get(), normal, pressed, &Receiver::plain,
                                             {.pressedLook = PressedLook::FileSwap});
    swapped->setPosition(100, 100);
    layer->addChild(swapped);
    // Looked up after create(), which has loaded the picture into the cache under its path.
    Texture* normalTexture = TextureCache::instance().textureForKey(normal);
    h.touchDown(centre(swapped));
    h.step();
    EXPECT_EQ(swapped->texture(), TextureCache::instance().textureForKey(pressed));
    h.touchUp(centre(swapped));
    EXPECT_EQ(swapped->texture(), normalTexture);
    swapped->removeFromParent();

    // Frame swap: the pressed frame while held.
    Ref<Texture> sheet(TextureCache::instance().addImage(picture("sheet.png", 64, 32)));
    auto& frames = SpriteFrameCache::instance();
    // Both frames are halves of one 64 by 32 sheet, so the texture is the same in either look and
    // the display frame is what has to be compared.
    frames.addSpriteFrame("kp_off.png", SpriteFrame::create(sheet, {0, 0, 32, 32}));
    frames.addSpriteFrame("kp_on.png", SpriteFrame::create(sheet, {32, 0, 32, 32}));
    Ref<KpButton> framed = KpButton::createWithSpriteFrameName(
        receiver.get(), "kp_off.png", "kp_on.png", &Receiver::pressed,
        {.pressedLook = PressedLook::FrameSwap});
    ASSERT_NE(framed, nullptr);
    framed->setPosition(100, 100);
    layer->addChild(framed);
    h.touchDown(centre(framed));
    h.step();
    EXPECT_EQ(framed->displayFrame(), frames.spriteFrameByName("kp_on.png"));
    h.touchCancel(centre(framed));
    h.step();
    EXPECT_EQ(framed->displayFrame(), frames.spriteFrameByName("kp_off.png"));
    EXPECT_EQ(receiver->nodeCalls, 0) << "a cancelled press does not fire";
    // The frame cache is shared by the whole process, so the names are taken out again.
    frames.removeSpriteFrameByName("kp_off.png");
    frames.removeSpriteFrameByName("kp_on.png");
}

// A fast click or a scripted tap: press and release reach the button before the queued
// pressed look runs.
TEST_F(KpButtonTest, PressAndReleaseInOneFrameLeaveTheNormalLook)
{
    const std::string normal = picture("normal.png", 40, 20);
    const std::string pressed = picture("pressed.png", 30, 10);
    // The pressed picture is passed for both looks, though the tint case expects the texture to
    // stay the same throughout.
    for (const PressedLook look : {PressedLook::Tint, PressedLook::FileSwap}) {
        const int type = int(look);
        Ref<KpButton> b = KpButton::create(receiver.get(), normal, pressed, &Receiver::pressed,
                                           {.pressedLook = look});
        ASSERT_NE(b, nullptr);
        b->setPosition(100, 100);
        auto child = Sprite::create(picture("child.png", 4, 4));
        b->addChild(child);
        layer->addChild(b);
        Texture* normalTexture = b->texture();
        // Each round fires twice, once for the quick tap and once for the held press, so the
        // second round starts at 2 and has to compare with its own starting count.
        const int callsBefore = receiver->nodeCalls;

        h.touchDown(centre(b));
        h.touchUp(centre(b));
        // Several frames, so that a pressed look still waiting in the queue would have time to
        // appear after the release.
        h.step(3);
        EXPECT_EQ(b->color(), kWhite) << type;
        EXPECT_EQ(child->color(), kWhite) << type;
        EXPECT_EQ(b->texture(), normalTexture) << type;
        EXPECT_EQ(receiver->nodeCalls, callsBefore + 1) << type << ": the tap still fires";

        // The next press that is held shows its look as before.
        h.touchDown(centre(b));
        h.step();
        EXPECT_TRUE(look == PressedLook::Tint ? b->color() == kPressed
                                              : b->texture() != normalTexture)
            << type;
        h.touchUp(centre(b));
        h.step();
        EXPECT_EQ(b->color(), kWhite) << type;
        EXPECT_EQ(b->texture(), normalTexture) << type;
        b->removeFromParent();
    }
}

TEST_F(KpButtonTest, TransparentPixelsAreRefusedWhenAsked)
{
    // Top half alpha 0, bottom half alpha 1: the faintest pixel still counts.
    const std::string file =
        picture("half.png", 10, 10, [](int, int row) { return row < 5 ? 0 : 1; });
    Ref<KpButton> b = KpButton::create(receiver.get(), file, "", &Receiver::pressed,
                                       {.pressedLook = PressedLook::Tint});
    b->setPosition(100, 100);
    // With a scale other than 1, a pixel lookup that ignored the node's scale would read the wrong
    // row or column.
    b->setScale(2);
    b->setTouchPriority(7);
    b->setIgnoreTransparent(true);
    layer->addChild(b);

    EXPECT_TRUE(b->isPixelTransparent(world(b, {5, 7.5f})));
    EXPECT_FALSE(b->isPixelTransparent(world(b, {5, 2.5f})));
    EXPECT_TRUE(b->isPixelTransparent(world(b, {10.5f, 2.5f}))) << "off the picture";
    EXPECT_TRUE(b->isPixelTransparent(world(b, {5, -1.5f}))) << "off the picture";

    KpUtil::getInstance()->touchPriority = -128;
    h.touchDown(world(b, {5, 7.5f}));
    // A refused touch must leave the claim alone, or it would keep buttons of lower priority from
    // taking the touch.
    EXPECT_EQ(KpUtil::getInstance()->touchPriority, -128);
    h.touchUp(world(b, {5, 7.5f}));
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 0);

    h.touchDown(world(b, {5, 2.5f}));
    // An accepted touch stores the button's own priority as the claim for as long as it is held.
    EXPECT_EQ(KpUtil::getInstance()->touchPriority, 7);
    h.touchUp(world(b, {5, 2.5f}));
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 1);

    // The same transparent point fires once the check is off, so it was the pixel and not the
    // position that refused it before.
    b->setIgnoreTransparent(false);
    h.tap(world(b, {5, 7.5f}));
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 2);
}

TEST_F(KpButtonTest, DisabledButtonIsGreyAndRefuses)
{
    KpButton* b = button();
    b->setEnable(false);
    // Both colour changes are expected at once, with no step between the setter and the check.
    EXPECT_EQ(b->color(), kDisabled);
    h.tap(centre(b));
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 0);
    b->setEnable(true);
    EXPECT_EQ(b->color(), kWhite);
    h.tap(centre(b));
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 1);
}

TEST_F(KpButtonTest, TouchableFlagHoldsBackAllButPopupButtons)
{
    KpButton* b = button();
    // The flag is a process-wide singleton and is put back at the end. The checks in between are
    // EXPECTs, which carry on after a failure, so the restoring line is still reached.
    GameStatus::sharedInstance()->isButtonTouchable = false;
    h.tap(centre(b));
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 0);
    b->setInPopup(true);
    h.tap(centre(b));
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 1);
    GameStatus::sharedInstance()->isButtonTouchable = true;
}

TEST_F(KpButtonTest, ClaimPriorityDependsOnWhoIsAskedFirst)
{
    // Two overlapping scroll items; the one added last (drawn on top) is asked first.
    auto make = [&](int priority) {
        const std::string file = picture("claim.png", 40, 20);
        Ref<KpButton> b = KpButton::create(receiver.get(), file, "", &Receiver::pressed,
                                           {PressedLook::Tint, true});
        b->setTouchPriority(priority);
        b->setPosition(100, 100);
        return b;
    };
    const Vec2 at = world(layer, {100, 100});

    // The higher claim asked first: the lower one refuses the same touch.
    Ref<KpButton> high = make(5), low = make(0);
    layer->addChild(low);
    layer->addChild(high);
    h.touchDown(at);
    h.step();
    EXPECT_EQ(high->color(), kPressed);
    EXPECT_EQ(low->color(), kWhite);
    h.touchUp(at);
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 1);
    EXPECT_EQ(receiver->lastNode, high.get());
    // The release puts the claim back; if it stayed at 5, the low button would go on refusing
    // later touches.
    EXPECT_EQ(KpUtil::getInstance()->touchPriority, -128);
    // After the release the lower one can take the next touch.
    high->setEnable(false);
    // The disabled button on top refuses without raising the claim, so the touch reaches the low
    // one.
    h.tap(at);
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 2);
    EXPECT_EQ(receiver->lastNode, low.get());
    high->removeFromParent();
    low->removeFromParent();

    // Asked in the other order, both take the touch.
    receiver->nodeCalls = 0;
    // Now the low button is asked first and claims 0. The other one's 5 is above that, so it takes
    // the touch too and the single release fires both.
    Ref<KpButton> low2 = make(0), high2 = make(5);
    layer->addChild(high2);
    layer->addChild(low2);
    h.touchDown(at);
    h.step();
    EXPECT_EQ(low2->color(), kPressed);
    EXPECT_EQ(high2->color(), kPressed);
    h.touchUp(at);
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 2);
}

// A plain callback is called straight from the release handler, so a pause cannot delay it. A node
// callback travels through a queued action, which stands still until the director resumes.
TEST_F(KpButtonTest, PausedDirectorRunsPlainCallBacksAtOnceAndHoldsNodeCallBacks)
{
    KpButton* plain = button(false, PressedLook::Tint, false, {100, 100});
    // Placed clear of the first button so that each tap reaches just one of them.
    KpButton* node = button(false, PressedLook::Tint, true, {200, 200});
    Director::instance().pause();
    h.touchDown(centre(plain));
    h.touchUp(centre(plain));
    EXPECT_EQ(receiver->plainCalls, 1) << "inside the release handler";

    h.tap(centre(node));
    h.step(5);
    EXPECT_EQ(receiver->nodeCalls, 0);
    Director::instance().resume();
    h.step();
    EXPECT_EQ(receiver->nodeCalls, 1);
    // Still one: resuming must not run the plain callback a second time.
    EXPECT_EQ(receiver->plainCalls, 1);
}

TEST_F(KpButtonTest, TakesTouchesOnlyWhileInTheRunningScene)
{
    auto& dispatcher = Director::instance().touchDispatcher();
    // Other targets may be registered already, so the test compares with this count instead of a
    // fixed number.
    const size_t before = dispatcher.targetedCount();
    KpButton* b = button();
    EXPECT_EQ(dispatcher.targetedCount(), before + 1);
    EXPECT_TRUE(b->swallowsTouches());
    b->removeFromParent();
    EXPECT_EQ(dispatcher.targetedCount(), before);
}

// All three factories report a missing picture, frame name or frame as null, so callers have to
// check the result before they use the button.
TEST_F(KpButtonTest, FactoriesGiveNullForMissingPictures)
{
    EXPECT_EQ(KpButton::create(receiver.get(), (h.dataDir() / "none.png").string(), "",
                               &Receiver::pressed, {.pressedLook = PressedLook::Tint}),
              nullptr);
    EXPECT_EQ(KpButton::createWithSpriteFrameName(receiver.get(), "no_frame.png", "",
                                                  &Receiver::plain,
                                                  {.pressedLook = PressedLook::Tint}),
              nullptr);
    EXPECT_EQ(KpButton::createWithSpriteFrame(receiver.get(), nullptr, nullptr, &Receiver::plain,
                                              {.pressedLook = PressedLook::Tint}),
              nullptr);
}

} // namespace
} // namespace pilo::testing
