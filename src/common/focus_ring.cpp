/*
 * Finds the buttons of a screen, marks one with a frame, and moves or presses that mark. The
 * entries are collected anew for each operation, and the focused button is found by looking for
 * the frame's tag in the node tree, so the operations agree without shared variables. putFrameOn()
 * is the one place that attaches a frame; ensure(), focusOn() and move() go through it, and
 * press() runs the call-back of the entry that carries the frame.
 */
#include "common/focus_ring.h"

#include "common/screen.h"
#include "engine/menu.h"
#include "engine/resources/texture_cache.h"
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pilo::focus {
namespace {

constexpr const char* kFramePicture = "focus_ring.png";
// How far the frame reaches past the button, in fractions of the picture's corner.
constexpr float kOutset = 0.6f;

// Checks the node, its parents and root itself, since a visible button under a hidden parent is
// not shown. If root is not among the parents, the walk goes on to the top of the tree.
bool shownUpTo(const Node* node, const Node* root)
{
    for (const Node* n = node; n; n = n->parent()) {
        if (!n->isVisible()) {
            return false;
        }
        if (n == root) {
            return true;
        }
    }
    return true;
}

void collectMenus(Node* node, std::vector<Entry>& out)
{
    if (!node->isVisible()) {
        return;
    }
    if (auto* menu = dynamic_cast<Menu*>(node); menu && menu->isTouchEnabled()) {
        for (const auto& child : menu->children()) {
            auto* item = dynamic_cast<MenuItem*>(child.get());
            if (item && item->isEnabled() && item->isVisible()) {
                // The call-back holds a Ref of its own, so the item stays alive while activate()
                // runs, even if that takes the menu down.
                Ref<MenuItem> held(item);
                out.push_back({item, [held] { held->activate(); }});
            }
        }
        return;
    }
    for (const auto& child : node->children()) {
        collectMenus(child.get(), out);
    }
}

// World coordinates let buttons under different parents be compared.
Vec2 centreOf(const Node* node)
{
    const Size s = node->contentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

Node* findFrame(Node* node)
{
    if (Node* frame = node->getChildByTag(kFrameTag)) {
        return frame;
    }
    for (const auto& child : node->children()) {
        if (Node* frame = findFrame(child.get())) {
            return frame;
        }
    }
    return nullptr;
}

// Nine pieces of the frame picture: corners kept, edges and middle stretched, so one
// picture fits every button.
Ref<Node> makeFrame(Screen& screen, Size around)
{
    Texture* texture = TextureCache::instance().addImage(screen.addImageSuffix(kFramePicture));
    auto frame = Node::create();
    frame->setContentSize(around);
    if (!texture) {
        return frame; // no art: the focus still works, unseen
    }
    const float side = float(texture->pixelsWide());
    const float c = side / 3;
    const float out = c * kOutset;
    // Four cut lines per axis bound the three strips. With a 48-pixel picture c is 16 and out 9.6,
    // so a button 100 wide gets -9.6, 6.4, 93.6 and 109.6.
    const float xs[4] = {-out, -out + c, around.width + out - c, around.width + out};
    const float ys[4] = {-out, -out + c, around.height + out - c, around.height + out};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1) {
                continue; // the middle is empty
            }
            // Below 0.8 * c of width the inner cut lines cross, and the strip between them would
            // be negative.
            const float w = std::max(0.0f, xs[col + 1] - xs[col]);
            const float h = std::max(0.0f, ys[row + 1] - ys[row]);
            // Picture rows count from the top, node rows from the bottom.
            auto piece =
                Sprite::createWithTexture(texture, Rect(float(col) * c, float(2 - row) * c, c, c));
            if (!piece) {
                continue;
            }
            // Position and scale then both work from the lower left corner, where xs and ys start.
            piece->setAnchorPoint({0, 0});
            piece->setPosition(xs[col], ys[row]);
            piece->setScaleX(w / c);
            piece->setScaleY(h / c);
            frame->addChild(piece);
        }
    }
    return frame;
}

void putFrameOn(Screen& screen, Node* node)
{
    // findFrame() returns the first frame it meets, so a second one would make the focus
    // ambiguous.
    hide(&screen);
    if (auto frame = makeFrame(screen, node->contentSize())) {
        node->addChild(frame, std::numeric_limits<int>::max(), kFrameTag);
    }
}

} // namespace

std::vector<Entry> menuEntries(Node* root)
{
    std::vector<Entry> out;
    if (!root) {
        return out;
    }
    collectMenus(root, out);
    // Rows by their centre; a few units of slack keep a row together.
    constexpr float kRowSlack = 4;
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        const Vec2 pa = centreOf(a.node), pb = centreOf(b.node);
        if (std::fabs(pa.y - pb.y) > kRowSlack) {
            return pa.y > pb.y;
        }
        return pa.x < pb.x;
    });
    return out;
}

std::vector<Entry> entriesOf(Screen& screen)
{
    std::vector<Entry> entries;
    if (auto* order = dynamic_cast<FocusOrder*>(&screen)) {
        entries = order->focusEntries();
    } else {
        entries = menuEntries(&screen);
    }
    // A FocusOrder may name hidden buttons or null nodes. Dropping them here also means that a
    // null current node matches no entry in the callers.
    std::erase_if(entries, [&](const Entry& e) { return !e.node || !shownUpTo(e.node, &screen); });
    return entries;
}

Node* focusedNode(Node* root)
{
    Node* frame = root ? findFrame(root) : nullptr;
    return frame ? frame->parent() : nullptr;
}

void ensure(Screen& screen)
{
    const auto entries = entriesOf(screen);
    Node* current = focusedNode(&screen);
    const bool onEntry = std::any_of(entries.begin(), entries.end(),
                                     [&](const Entry& e) { return e.node == current; });
    if (onEntry) {
        return;
    }
    if (entries.empty()) {
        hide(&screen);
        return;
    }
    putFrameOn(screen, entries.front().node);
}

void hide(Node* root)
{
    while (Node* frame = root ? findFrame(root) : nullptr) {
        frame->removeFromParent(true);
    }
}

bool focusOn(Screen& screen, Node* node)
{
    const auto entries = entriesOf(screen);
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const Entry& e) { return e.node == node; })) {
        return false;
    }
    putFrameOn(screen, node);
    return true;
}

bool move(Screen& screen, Direction direction)
{
    const auto entries = entriesOf(screen);
    Node* current = focusedNode(&screen);
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.node == current; });
    // Without a focused entry, a direction only shows the focus on the first entry, and counts as
    // a move if that worked.
    if (at == entries.end()) {
        ensure(screen);
        return focusedNode(&screen) != nullptr;
    }
    const Vec2 from = centreOf(current);
    const Entry* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Entry& e : entries) {
        if (e.node == current) {
            continue;
        }
        const Vec2 to = centreOf(e.node);
        const float dx = to.x - from.x, dy = to.y - from.y;
        float along = 0, across = 0;
        switch (direction) {
        case Direction::Up:
            along = dy, across = dx;
            break;
        case Direction::Down:
            along = -dy, across = dx;
            break;
        case Direction::Right:
            along = dx, across = dy;
            break;
        case Direction::Left:
            along = -dx, across = dy;
            break;
        }
        // Skips entries behind or level with the focused one; the 1 allows for small differences
        // in position.
        if (along <= 1) {
            continue;
        }
        // Straight ahead beats a shorter step to the side.
        const float score = along + 2 * std::fabs(across);
        // A button 100 straight ahead scores 100 and one 40 ahead and 50 aside scores 140, so the
        // first wins. On a tie the earlier entry stays.
        if (score < bestScore) {
            bestScore = score;
            best = &e;
        }
    }
    if (!best) {
        return false;
    }
    putFrameOn(screen, best->node);
    return true;
}

bool press(Screen& screen)
{
    const auto entries = entriesOf(screen);
    Node* current = focusedNode(&screen);
    for (const Entry& e : entries) {
        if (e.node == current && e.press) {
            // Returns right after the call, since the call-back may change the screen; entries is
            // a local copy and keeps the function alive meanwhile.
            e.press();
            return true;
        }
    }
    return false;
}

} // namespace pilo::focus
