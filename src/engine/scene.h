#pragma once

#include "engine/node.h"
#include "engine/touch.h"

namespace pilo {

// The root of a screen. Its content size is the window size in points.
class Scene : public Node {
public:
    static Ref<Scene> create();

protected:
    Scene();
};

// A full-window node that can receive every touch left over by the targeted
// delegates (menus, buttons), while its touch input is on and it is running.
class Layer : public Node, public StandardTouchDelegate {
public:
    static Ref<Layer> create();
    ~Layer() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    Layer();

private:
    void registerTouches();
    bool touchEnabled_ = false;
    bool registered_ = false;
};

// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static Ref<LayerColor> create(Color4 color);
    bool initWithColor(Color4 color);
    void draw(RenderQueue& queue, const Affine& toWorld) override;

protected:
    LayerColor() = default;
};

} // namespace pilo
