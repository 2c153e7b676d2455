#pragma once

#include "engine/geometry.h"
#include "engine/object.h"
#include "engine/scheduler.h"

#include <memory>
#include <string>
#include <vector>

namespace pilo {

class Action;
class RenderQueue;

// A node of the scene tree. Positions are in the parent's space (origin bottom left,
// y up); a child's (0, 0) is its parent's bottom-left content corner. Rotation is in
// degrees, clockwise.
// How many nodes live, and the order in which children arrived: kept in the engine's
// context.
struct NodeCounts {
    int live = 0;
    unsigned nextArrival = 0;
};

class Node : public Object {
public:
    static Ref<Node> create();
    Node();
    ~Node() override;

    // --- tree
    void addChild(Ref<Node> child)
    {
        // Read before the call below: argument order is unspecified, so std::move(child) could
        // empty child before its z was read. A null child passes on z 0.
        const int z = child ? child->zOrder() : 0;
        addChild(std::move(child), z, kNoTag);
    }
    void addChild(Ref<Node> child, int z) { addChild(std::move(child), z, kNoTag); }
    // Both shorter overloads end here, so overriding this one catches their adds too. By C++ name
    // hiding, the subclass then needs a using-declaration to keep the short forms callable on its
    // own type.
    virtual void addChild(Ref<Node> child, int z, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    // This is the live list, not a copy; adding or removing children while looping over it can
    // invalidate the iterators.
    const std::vector<Ref<Node>>& children() const { return children_; }
    Node* parent() const { return parent_; }
    void reorderChild(Node* child, int z);

    static constexpr int kNoTag = -1;
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int zOrder() const { return z_; }

    // --- geometry
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a);
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Reports the x factor alone: with scaleX_ 2 and scaleY_ 1 it gives 2.
    float scale() const { return scaleX_; }
    void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    float rotation() const { return rotation_; }
    void setRotation(float degrees);
    Rect boundingBox() const; // in the parent's space

    // --- look
    bool isVisible() const { return visible_; }
    void setVisible(bool v);
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o);
    Color3 color() const { return color_; }
    virtual void setColor(Color3 c);

    // --- transforms
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    // The inverse is worked out anew on each call; to convert many points, keep the result and
    // apply it to each.
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

    // --- life cycle
    virtual void onEnter();
    virtual void onExit();
    // Stops this node's actions and timers and those of its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- actions
    Action* runAction(Ref<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    size_t numberOfRunningActions() const;

    // --- timers; the first call comes after one interval (or the given delay)
    template <class T> void schedule(void (T::*fn)(float), float interval = 0)
    {
        scheduleKeyed(TimerKey::of(fn), bind(fn), interval, Scheduler::kRepeatForever, -1);
    }
    template <class T> void scheduleOnce(void (T::*fn)(float), float delay)
    {
        scheduleKeyed(TimerKey::of(fn), bind(fn), 0, 1, delay);
    }
    template <class T> void unschedule(void (T::*fn)(float)) { unscheduleKeyed(TimerKey::of(fn)); }
    template <class T> bool isScheduled(void (T::*fn)(float)) const
    {
        return isScheduledKeyed(TimerKey::of(fn));
    }
    void unscheduleAllSelectors();

    // --- retained layer
    // Draws this subtree once into a texture and from then on that texture as one
    // picture, until something in the subtree changes (the same marking that asks for a
    // redraw), a texture it draws from changes, the node moves on screen or the renderer
    // is replaced (a lost context). For a group that seldom changes over something that
    // does, so that a frame redraws one picture instead of many. Off by default.
    void setRetained(bool on);
    bool isRetained() const { return layer_ != nullptr; }
    // How many times the subtree was drawn into the layer's texture.
    unsigned layerRenders() const;

    // --- drawing
    virtual void visit(RenderQueue& queue, const Affine& parentToWorld, bool parentDirty);
    virtual void draw(RenderQueue& queue, const Affine& toWorld);

    // Live node count, for leak checks.
    static int liveCount();

protected:
    void markTransformDirty();
    // What this node shows has changed: the next frame draws, and a retained layer that
    // holds it draws its picture again.
    void noteChange();
    void sortChildrenIfNeeded();

private:
    template <class T> std::function<void(float)> bind(void (T::*fn)(float))
    {
        T* self = static_cast<T*>(this);
        return [self, fn](float dt) { (self->*fn)(dt); };
    }
    void scheduleKeyed(TimerKey key, std::function<void(float)> fn, float interval, unsigned repeat,
                       float delay);
    void unscheduleKeyed(TimerKey key);
    bool isScheduledKeyed(TimerKey key) const;
    void detachChild(Node* child, bool cleanup);
    void visitChildren(RenderQueue& queue, bool dirty);
    // Draws the retained subtree's picture, first into its texture when it changed.
    void visitRetained(RenderQueue& queue, bool dirty, bool changed);
    void renderLayer(const RenderQueue& queue);
    bool isAncestorOrSelf(const Node* node) const;

    std::vector<Ref<Node>> children_;
    // Not a Ref: parent and child would then hold each other, and neither count could reach zero.
    Node* parent_ = nullptr;
    int tag_ = kNoTag;
    int z_ = 0;
    unsigned arrival_ = 0;
    bool childrenUnsorted_ = false;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3 color_;
    bool running_ = false;

    struct RetainedLayer;
    std::unique_ptr<RetainedLayer> layer_;
    // Something in this subtree changed since it was last visited.
    bool changedBelow_ = true;

    // Mutable so that const methods can rebuild it; the flag starts true because nothing has been
    // computed yet.
    mutable Affine localTransform_;
    mutable bool transformDirty_ = true;
    // Not mutable, so the const conversions cannot refresh it.
    Affine worldTransform_; // cached by visit()
};

} // namespace pilo
