#pragma once

#include "common/host_services.h"
#include "common/screen.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "play/play_layer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pilo::testing {

// A screen with one route button at base (160, 280); the route is chosen per test.
class RouteButtonScreen : public Screen {
public:
    std::function<void(Screen&)> route;
    int presses = 0;

    bool init() override
    {
        if (!Screen::init()) {
            return false;
        }
        auto face = Sprite::create();
        face->setContentSize({100, 40});
        auto item = MenuItemSprite::create(face, nullptr, [this](Object*) { pressed(); });
        item->setPosition(base(160, 280));
        auto menu = Menu::create({item});
        menu->setPosition(0, 0);
        designNode->addChild(menu, 1);
        return true;
    }

private:
    void pressed()
    {
        ++presses;
        if (!router().isAvailable()) {
            return;
        }
        if (route) {
            route(*this);
        }
    }
};

template <class T> Ref<Scene> sceneHolding(Ref<T> layer, int tag = Node::kNoTag)
{
    auto scene = Scene::create();
    scene->addChild(layer, 0, tag);
    return scene;
}

// Runs a scene as the first one and returns its layer.
template <class T> T* runScreen(int tag = Node::kNoTag)
{
    Ref<T> layer = createScreen<T>();
    EXPECT_TRUE(layer);
    Director::instance().runWithScene(sceneHolding(layer, tag));
    return layer.get();
}

// Records the host calls instead of reaching a host.
class RecordingHost : public HostServices {
public:
    std::vector<int64_t> ads;
    void showAds(int64_t handle) override { ads.push_back(handle); }
    void funcType(const std::string&, const std::string&) override {}
    void showNews() override {}
    void showRanking(int) override {}
    void setRanking(int, int) override {}
    std::string className() const override { return "RecordingHost"; }
};

} // namespace pilo::testing
