/*
 * Gives scenes and layers the window's size and keeps a layer's touch registration in step with
 * its state. setTouchEnabled(), onEnter() and onExit() all end in registerTouches(), which
 * compares what is wanted with registered_ and calls the dispatcher only on a difference.
 */
#include "engine/scene.h"

#include "engine/director.h"
#include "engine/render_queue.h"

namespace pilo {

Ref<Scene> Scene::create()
{
    return Ref<Scene>(new Scene);
}

Scene::Scene()
{
    setContentSize(Director::instance().winSize());
}

Ref<Layer> Layer::create()
{
    return Ref<Layer>(new Layer);
}

Layer::Layer()
{
    setContentSize(Director::instance().winSize());
}

Layer::~Layer()
{
    // Covers a layer destroyed while still registered, which would leave the dispatcher with a
    // dangling pointer.
    if (registered_) {
        Director::instance().touchDispatcher().removeDelegate(
            static_cast<StandardTouchDelegate*>(this));
    }
}

void Layer::registerTouches()
{
    auto& td = Director::instance().touchDispatcher();
    const bool want = touchEnabled_ && isRunning();
    if (want && !registered_) {
        td.addStandardDelegate(this, 0);
    } else if (!want && registered_) {
        td.removeDelegate(static_cast<StandardTouchDelegate*>(this));
    }
    registered_ = want;
}

void Layer::setTouchEnabled(bool enabled)
{
    touchEnabled_ = enabled;
    registerTouches();
}

void Layer::onEnter()
{
    // The base class goes first, here and in onExit(), because registerTouches() reads isRunning()
    // and needs the new state.
    Node::onEnter();
    registerTouches();
}

void Layer::onExit()
{
    Node::onExit();
    registerTouches();
}

Ref<LayerColor> LayerColor::create(Color4 color)
{
    Ref<LayerColor> l(new LayerColor);
    if (!l->initWithColor(color)) {
        return nullptr;
    }
    return l;
}

bool LayerColor::initWithColor(Color4 color)
{
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(Director::instance().winSize());
    return true;
}

void LayerColor::draw(RenderQueue& queue, const Affine& toWorld)
{
    const Size s = contentSize();
    // The corners run around the rectangle from the local origin, each transformed separately, so
    // rotation and skew are kept.
    const Vec2 corners[4] = {toWorld.apply({0, 0}), toWorld.apply({s.width, 0}),
                             toWorld.apply({s.width, s.height}), toWorld.apply({0, s.height})};
    const Vec2 uv[4] = {};
    queue.addQuad(nullptr, corners, uv, {color().r, color().g, color().b, opacity()});
}

} // namespace pilo
