/*
 * Keeps the scene tree and draws it. Setters and tree edits mark the node and its ancestors as
 * changed and ask the director for a redraw; visit() then walks down from parent to child,
 * refreshes stale world transforms, clears the marks and lets each visible node add to the render
 * queue in z order. A retained node instead renders its subtree to a texture and reuses that until
 * a mark, a transform, a source texture or the target differs. Entering, leaving and cleanup
 * spread to the children over copies of the list, since handlers may edit the tree. Actions and
 * timers live in the director's managers, keyed by node.
 */
#include "engine/node.h"

#include "engine/action.h"
#include "engine/assert.h"
#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/render_queue.h"
#include "engine/texture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pilo {
namespace {

NodeCounts& counts()
{
    return EngineContext::instance().nodes;
}

} // namespace

struct Node::RetainedLayer {
    RenderQueue queue;    // the subtree's quads, drawn off-screen
    Ref<Texture> picture; // null: nothing drawn yet, or nothing to draw
    PixelRect rect;       // where the picture goes, in target pixels
    Affine world;         // the node's world transform it was drawn at
    Size worldSize;       // and the target's, in points and pixels
    int targetWidth = 0, targetHeight = 0;
    uint64_t rendererGeneration = 0;
    bool drawn = false;
    bool failed = false; // the last try to draw the picture failed
    // The textures the picture was drawn from, at their versions then.
    std::vector<std::pair<Ref<Texture>, uint32_t>> sources;
    // Counts attempts, so empty and failed renders are included; it starts again from 0 when the
    // layer is switched off and on.
    unsigned renders = 0;
};

Ref<Node> Node::create()
{
    return Ref<Node>(new Node);
}

Node::Node()
{
    ++counts().live;
}

Node::~Node()
{
    --counts().live;
    // Children held elsewhere outlive this node, so their raw parent pointers must be cleared.
    for (auto& c : children_) {
        c->parent_ = nullptr;
    }
    auto& d = Director::instance();
    // Timer callbacks made by bind() hold a bare pointer to this node; one left in the scheduler
    // would call into freed memory.
    d.scheduler().unscheduleAll(this);
    d.actionManager().removeAllFromTarget(this);
}

int Node::liveCount()
{
    return counts().live;
}

void Node::noteChange()
{
    // Up to the first node already marked: everything above it is marked too, or is
    // yet to be visited since (an invisible node's children are not visited).
    changedBelow_ = true;
    for (Node* n = parent_; n && !n->changedBelow_; n = n->parent_) {
        n->changedBelow_ = true;
    }
    Director::instance().requestRedraw();
}

// A new layer starts with drawn false, so the next visit that has a renderer fills it. Switching
// off frees the picture and the references to its source textures. Either way the change is noted,
// so an enclosing retained layer redraws too.
void Node::setRetained(bool on)
{
    if (on == isRetained()) {
        return;
    }
    if (on) {
        layer_ = std::make_unique<RetainedLayer>();
    } else {
        layer_.reset();
    }
    noteChange();
}

unsigned Node::layerRenders() const
{
    return layer_ ? layer_->renders : 0;
}

void Node::markTransformDirty()
{
    transformDirty_ = true;
    noteChange();
}

// True when the argument is this node or lies above it; the walk goes up from this, not down from
// the argument. addChild relies on that direction to refuse a cycle.
bool Node::isAncestorOrSelf(const Node* node) const
{
    for (const Node* n = this; n; n = n->parent_) {
        if (n == node) {
            return true;
        }
    }
    return false;
}

void Node::addChild(Ref<Node> child, int z, int tag)
{
    PILO_ASSERT(Director::instance().onEngineThread(), "addChild from another thread");
    if (!child) {
        return; // a picture that failed to load was logged where it failed
    }
    PILO_ASSERT(!child->parent_, "addChild of a node that already has a parent");
    PILO_ASSERT(!isAncestorOrSelf(child.get()), "addChild of a node to itself or its descendant");
    // Released builds refuse both: a second parent or a cycle corrupts the tree.
    if (child->parent_ || isAncestorOrSelf(child.get())) {
        return;
    }
    child->z_ = z;
    // Without a tag argument the child keeps the tag it already has.
    if (tag != kNoTag) {
        child->tag_ = tag;
    }
    // Arrival numbers break ties between equal z values, so later siblings draw on top.
    child->arrival_ = counts().nextArrival++;
    child->parent_ = this;
    // The child's cached world transform may come from an earlier parent, so it has to be rebuilt
    // even if the child itself never moved.
    child->transformDirty_ = true;
    Node* added = child.get();
    children_.push_back(std::move(child));
    childrenUnsorted_ = true;
    noteChange();
    // Entering comes last, when the child is linked and its handler can already use parent() and
    // the sibling list. The raw pointer is needed because the reference was moved into the list.
    if (running_) {
        added->onEnter();
    }
}

// The exit handler and cleanup run while parent_ is still set, so they can reach the parent.
// Without cleanup, the child's actions and timers stay registered, which suits a node that is to
// be added again.
void Node::detachChild(Node* child, bool cleanup)
{
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const Ref<Node>& c) { return c.get() == child; });
    if (it == children_.end()) {
        return;
    }
    Ref<Node> keep = *it; // the child may hold the last reference to itself
    if (child->running_) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    child->parent_ = nullptr;
    // The exit handler may have changed the child list; search again.
    it = std::find_if(children_.begin(), children_.end(),
                      [&](const Ref<Node>& c) { return c.get() == child; });
    if (it != children_.end()) {
        children_.erase(it);
    }
    noteChange();
}

void Node::removeChild(Node* child, bool cleanup)
{
    PILO_ASSERT(!child || child->parent_ == this, "removeChild of a node that is not a child");
    if (child && child->parent_ == this) {
        detachChild(child, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* c = getChildByTag(tag)) {
        removeChild(c, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup)
{
    // The list is moved out first, so handlers that add or remove children cannot disturb the
    // loop. A child added by a handler lands in the emptied list and stays there.
    auto old = std::move(children_);
    children_.clear();
    if (!old.empty()) {
        noteChange();
    }
    for (auto& c : old) {
        if (c->running_) {
            c->onExit();
        }
        if (cleanup) {
            c->cleanup();
        }
        c->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanup)
{
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

// Looks at direct children only and returns the first match in list order. With duplicate tags the
// answer can change after a sort, and kNoTag finds the first untagged child.
Node* Node::getChildByTag(int tag) const
{
    for (const auto& c : children_) {
        if (c->tag_ == tag) {
            return c.get();
        }
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int z)
{
    if (child && child->parent_ == this) {
        child->z_ = z;
        // A fresh arrival number puts the child above siblings of equal z, even when its own z did
        // not change.
        child->arrival_ = counts().nextArrival++;
        childrenUnsorted_ = true;
        noteChange();
    }
}

void Node::sortChildrenIfNeeded()
{
    if (!childrenUnsorted_) {
        return;
    }
    const auto before = [](const Ref<Node>& a, const Ref<Node>& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    };
    // The list is nearly sorted (a few children added or reordered since the last frame),
    // so a stable insertion in place does it without the buffer stable_sort allocates.
    constexpr size_t kInsertionLimit = 256;
    if (children_.size() > kInsertionLimit) {
        std::stable_sort(children_.begin(), children_.end(), before);
    } else {
        for (auto it = children_.begin(); it != children_.end(); ++it) {
            if (it != children_.begin() && before(*it, *(it - 1))) {
                // Moves one misplaced child to its slot and shifts the others up by one: z values
                // 0, 2, 1 become 0, 1, 2. A list already in order costs one comparison per
                // neighbouring pair.
                std::rotate(std::upper_bound(children_.begin(), it, *it, before), it, it + 1);
            }
        }
    }
    childrenUnsorted_ = false;
}

// Setting an equal value marks nothing, so code that repeats a position every frame neither forces
// a redraw nor spoils a retained picture. The other setters here follow the same rule.
void Node::setPosition(Vec2 p)
{
    if (p.x != position_.x || p.y != position_.y) {
        position_ = p;
        markTransformDirty();
    }
}

void Node::setAnchorPoint(Vec2 a)
{
    if (a.x != anchor_.x || a.y != anchor_.y) {
        anchor_ = a;
        markTransformDirty();
    }
}

void Node::setContentSize(Size s)
{
    if (s.width != contentSize_.width || s.height != contentSize_.height) {
        contentSize_ = s;
        markTransformDirty();
    }
}

void Node::setScale(float s)
{
    // Both axes are compared because setScaleX or setScaleY may have left them unequal.
    if (s != scaleX_ || s != scaleY_) {
        scaleX_ = scaleY_ = s;
        markTransformDirty();
    }
}

void Node::setScaleX(float s)
{
    if (s != scaleX_) {
        scaleX_ = s;
        markTransformDirty();
    }
}

void Node::setScaleY(float s)
{
    if (s != scaleY_) {
        scaleY_ = s;
        markTransformDirty();
    }
}

void Node::setRotation(float degrees)
{
    if (degrees != rotation_) {
        rotation_ = degrees;
        markTransformDirty();
    }
}

// Visibility, like opacity and colour, leaves the matrix alone, so only the change is noted and no
// transform is marked stale.
void Node::setVisible(bool v)
{
    if (v != visible_) {
        visible_ = v;
        noteChange();
    }
}

void Node::setOpacity(uint8_t o)
{
    if (o != opacity_) {
        opacity_ = o;
        noteChange();
    }
}

void Node::setColor(Color3 c)
{
    if (c.r != color_.r || c.g != color_.g || c.b != color_.b) {
        color_ = c;
        noteChange();
    }
}

// Rebuilds the cached matrix while the node is marked, but does not clear the mark: visit() still
// needs it to know that the world transform is stale. Until that visit each call computes it
// afresh.
Affine Node::nodeToParentTransform() const
{
    if (transformDirty_) {
        const float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        Affine m;
        m.a = cs * scaleX_;
        // The minus sign makes positive angles clockwise with y up: at 90 degrees and scale 1, the
        // point (1, 0) goes to (0, -1).
        m.b = -sn * scaleX_;
        m.c = sn * scaleY_;
        m.d = cs * scaleY_;
        const float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
        // Chosen so that the anchor point lands on position_. Unrotated at scale 1, size 100 by
        // 50, anchor (0.5, 0.5) and position (200, 100) give a translation of (150, 75).
        m.tx = position_.x - (m.a * ax + m.c * ay);
        m.ty = position_.y - (m.b * ax + m.d * ay);
        localTransform_ = m;
    }
    return localTransform_;
}

// Multiplies the local transforms up to the root rather than using worldTransform_, which is only
// as fresh as the last visit. The result is right straight after a setter, at a cost that grows
// with depth.
Affine Node::nodeToWorldTransform() const
{
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        t = p->nodeToParentTransform() * t;
    }
    return t;
}

// Encloses the four transformed corners of this node's own content; children are not counted. Size
// 100 by 50 turned 90 degrees about an anchor and position of (0, 0) gives x 0, y -100, width 50,
// height 100.
Rect Node::boundingBox() const
{
    const Affine t = nodeToParentTransform();
    const Vec2 pts[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                         t.apply({contentSize_.width, contentSize_.height}),
                         t.apply({0, contentSize_.height})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Node::onEnter()
{
    // Set before the children enter, so a child added by a handler is entered by addChild at once.
    running_ = true;
    auto copy = children_;
    for (auto& c : copy) {
        // The copy keeps removed children alive; this test skips those that have left and those a
        // handler has already started.
        if (c->parent_ == this && !c->running_) {
            c->onEnter();
        }
    }
}

void Node::onExit()
{
    auto copy = children_;
    for (auto& c : copy) {
        if (c->parent_ == this && c->running_) {
            c->onExit();
        }
    }
    running_ = false;
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    auto copy = children_;
    for (auto& c : copy) {
        c->cleanup();
    }
}

Action* Node::runAction(Ref<Action> action)
{
    Action* running = action.get();
    Director::instance().actionManager().add(running, this);
    return running;
}

void Node::stopAllActions()
{
    Director::instance().actionManager().removeAllFromTarget(this);
}

void Node::stopAction(Action* action)
{
    Director::instance().actionManager().remove(action);
}

void Node::stopActionByTag(int tag)
{
    Director::instance().actionManager().removeByTag(tag, this);
}

size_t Node::numberOfRunningActions() const
{
    return Director::instance().actionManager().countForTarget(this);
}

void Node::scheduleKeyed(TimerKey key, std::function<void(float)> fn, float interval,
                         unsigned repeat, float delay)
{
    Director::instance().scheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
}

void Node::unscheduleKeyed(TimerKey key)
{
    Director::instance().scheduler().unschedule(this, key);
}

bool Node::isScheduledKeyed(TimerKey key) const
{
    return Director::instance().scheduler().isScheduled(this, key);
}

void Node::unscheduleAllSelectors()
{
    Director::instance().scheduler().unscheduleAll(this);
}

void Node::visit(RenderQueue& queue, const Affine& parentToWorld, bool parentDirty)
{
    const bool changed = changedBelow_;
    // Cleared before the children are visited, so a change made while drawing marks the node again
    // and is seen next frame.
    changedBelow_ = false;
    if (!visible_) {
        // Not drawn, so its cached world transform misses the parent's change; it must
        // catch up on the first frame it is shown again.
        transformDirty_ = transformDirty_ || parentDirty;
        return;
    }
    // Passed down as well, so an unchanged child under a moved parent still gets a new world
    // transform.
    const bool dirty = parentDirty || transformDirty_;
    if (dirty) {
        worldTransform_ = parentToWorld * nodeToParentTransform();
        transformDirty_ = false;
    }
    if (layer_ && queue.renderer()) {
        visitRetained(queue, dirty, changed);
        return;
    }
    visitChildren(queue, dirty);
}

void Node::visitRetained(RenderQueue& queue, bool dirty, bool changed)
{
    RetainedLayer& l = *layer_;
    const Director& director = Director::instance();
    const auto sameAffine = [](const Affine& a, const Affine& b) {
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    };
    // Marks travel upwards only, so a moved ancestor is noticed by comparing world transforms, and
    // a texture with new contents by its version.
    bool valid = l.drawn && !changed && sameAffine(l.world, worldTransform_) &&
                 l.worldSize.width == queue.worldSize().width &&
                 l.worldSize.height == queue.worldSize().height &&
                 l.targetWidth == queue.targetWidth() && l.targetHeight == queue.targetHeight() &&
                 l.rendererGeneration == director.rendererGeneration();
    for (const auto& [texture, version] : l.sources) {
        valid = valid && texture->version() == version;
    }
    // A layer the renderer could not draw off-screen is not tried again until its
    // subtree or the renderer changes.
    const bool triedInVain =
        l.failed && !changed && l.rendererGeneration == director.rendererGeneration();
    if (!valid && !triedInVain) {
        renderLayer(queue);
    }
    if (!l.drawn) {
        // The renderer could not draw off-screen: the subtree is drawn as it is.
        visitChildren(queue, dirty);
        return;
    }
    if (l.picture) {
        // Plain white, because the subtree's colours are already in the picture. A null picture
        // means an empty subtree and adds nothing.
        queue.addPixelQuad(l.picture, l.rect, {255, 255, 255, 255});
    }
}

void Node::renderLayer(const RenderQueue& queue)
{
    RetainedLayer& l = *layer_;
    Renderer* renderer = queue.renderer();
    l.drawn = false;
    l.picture.reset();
    l.sources.clear();
    l.world = worldTransform_;
    l.worldSize = queue.worldSize();
    l.targetWidth = queue.targetWidth();
    l.targetHeight = queue.targetHeight();
    l.rendererGeneration = Director::instance().rendererGeneration();
    l.failed = true; // until it is drawn
    RenderQueue& q = l.queue;
    q.begin(renderer, queue.worldSize(), queue.targetWidth(), queue.targetHeight());
    // Passing true makes the visible children rebuild their world transforms. A retained layer
    // nested below renders its own picture during this walk, before the off-screen pass here
    // begins.
    visitChildren(q, true);
    PixelRect box;
    if (!q.pixelBounds(box)) {
        q.flushWhole(0, 0); // nothing shows: an empty picture
        // Empty counts as drawn, so a subtree that shows nothing is not walked again every frame.
        l.drawn = true;
        l.failed = false;
        ++l.renders;
        return;
    }
    // The references keep the source textures alive, so later version checks read valid objects.
    q.forEachTexture(
        [&](const Texture* t) { l.sources.emplace_back(const_cast<Texture*>(t), t->version()); });
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    // Moves the box's corner to the origin so the texture is no larger than what shows: a box from
    // (40, 30) to (140, 80) becomes 100 by 50, shifted by (-40, -30). The unshifted box is kept in
    // rect to place the picture.
    q.shift(-box.x0, -box.y0);
    renderer->beginOffscreen(w, h);
    q.flushWhole(w, h);
    std::vector<uint8_t> pixels = renderer->endOffscreen();
    ++l.renders;
    // Four bytes a pixel, so 100 by 50 needs 20000; any other size, an empty result included,
    // leaves failed set and drawn false. Widening each factor first avoids int overflow.
    if (pixels.size() != size_t(w) * size_t(h) * 4) {
        l.sources.clear();
        return;
    }
    // Drawn on a clear target with "over" blending: colour times alpha already.
    l.picture = Texture::create(w, h, std::move(pixels), true);
    // Nothing to read the pixels back from: once a backend holds its copy the CPU copy
    // goes, and a new renderer draws the layer anew.
    l.picture->setPixelSource([] { return std::vector<uint8_t>(); });
    l.rect = box;
    l.drawn = true;
    l.failed = false;
}

void Node::visitChildren(RenderQueue& queue, bool dirty)
{
    sortChildrenIfNeeded();
    size_t i = 0;
    // Children with negative z go behind this node's own drawing, the rest in front: z values -1,
    // 0 and 2 give -1, the node itself, 0, 2. This depends on the sort just above.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) {
        children_[i]->visit(queue, worldTransform_, dirty);
    }
    draw(queue, worldTransform_);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(queue, worldTransform_, dirty);
    }
}

void Node::draw(RenderQueue&, const Affine&) {}

} // namespace pilo
