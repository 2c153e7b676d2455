#pragma once

#include "common/host_services.h"
#include "common/screen.h"
#include "common/screen_registry.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "harness/game_harness.h"
#include "play/play_layer.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace pilo::testing {

// Where the routes out of the play screen lead in these tests.
class StandInMenu : public Screen {};
class StandInStageSelect : public Screen {};

template <class T> Ref<Scene> standInScene()
{
    Ref<T> layer = createScreen<T>();
    auto scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

// What the game sent to the host.
class RecordingHost : public HostServices {
public:
    void showAds(int64_t) override {}
    void funcType(const std::string&, const std::string&) override {}
    void showNews() override {}
    void showRanking(int) override {}
    void setRanking(int board, int score) override { rankings.emplace_back(board, score); }
    std::string className() const override { return "test"; }
    std::vector<std::pair<int, int>> rankings;
};

// The play screen on the null backend. The asset root is a temporary copy of the repo's
// (links), so a test can write its own stage files; random numbers are scripted, then
// multiples of 9, so every dealt block is the single cell (kind 0).
struct PlayScreen : ::testing::Test {
    explicit PlayScreen(Size window = {320, 480}) : h(window) {}

    GameHarness h;
    GameStatus* status = GameStatus::sharedInstance();
    std::filesystem::path assets;
    std::deque<uint32_t> script;
    uint32_t counter = 0;
    int playBuilds = 0;
    int menuBuilds = 0;
    int stageSelectBuilds = 0;
    RecordingHost* host = nullptr;

    void SetUp() override
    {
        registerScreen(ScreenId::Play, [this] {
            ++playBuilds;
            return PlayLayer::scene();
        });
        registerScreen(ScreenId::Menu, [this] {
            ++menuBuilds;
            return standInScene<StandInMenu>();
        });
        registerScreen(ScreenId::StageSelect, [this] {
            ++stageSelectBuilds;
            return standInScene<StandInStageSelect>();
        });
        setRandom32Source([this] {
            if (!script.empty()) {
                const uint32_t v = script.front();
                script.pop_front();
                return v;
            }
            return 9 * counter++;
        });
        auto recorder = std::make_unique<RecordingHost>();
        host = recorder.get();
        setHostServices(std::move(recorder));
        makeAssetRoot();
        installStandInFrames();
    }

    void TearDown() override
    {
        // Let a route taken at the end of a test reach its scene: the engine must not
        // drop a pending route (and the scene it holds) while it clears its action lists.
        Director::instance().resume();
        h.step(2);
        setRandom32Source(nullptr);
        // Nothing registered may outlive this fixture.
        registerScreen(ScreenId::Play, [] { return PlayLayer::scene(); });
        registerScreen(ScreenId::Menu, standInScene<StandInMenu>);
        registerScreen(ScreenId::StageSelect, standInScene<StandInStageSelect>);
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }

    void makeAssetRoot()
    {
        namespace fs = std::filesystem;
        assets = h.dataDir().parent_path() / (h.dataDir().filename().string() + "-assets");
        fs::create_directories(assets / "plist");
        const fs::path real = fs::absolute(GameHarness::assetRoot());
        if (!fs::is_directory(real)) {
            FAIL() << "no assets at " << real << "; set PILO_SOURCE_DIR to the source tree";
        }
        for (const auto& entry : fs::directory_iterator(real)) {
            if (entry.path().filename() != "plist") {
                fs::create_symlink(entry.path(), assets / entry.path().filename());
            }
        }
        if (fs::exists(real / "plist")) {
            for (const auto& entry : fs::directory_iterator(real / "plist")) {
                fs::create_symlink(entry.path(), assets / "plist" / entry.path().filename());
            }
        }
        FileUtils::instance().setAssetRoot(assets.string());
    }

    // A frame of a blank picture, replacing any frame of that name.
    static void putFrame(const std::string& name, int w, int h)
    {
        auto texture = Texture::create(w, h, std::vector<uint8_t>(size_t(w * h * 4), 255), true);
        SpriteFrameCache::instance().addSpriteFrame(name,
                                                    SpriteFrame::create(texture, Rect(0, 0, w, h)));
    }

    // The frames the play screen names, for as long as the generated sheets are absent;
    // the real sheets, when present, replace them as the screen loads.
    static void installStandInFrames()
    {
        auto& cache = SpriteFrameCache::instance();
        const auto need = [&](const std::string& name, int w, int hgt) {
            if (!cache.spriteFrameByName(name)) {
                putFrame(name, w, hgt);
            }
        };
        char name[40];
        for (int i = 1; i <= 12; ++i) {
            std::snprintf(name, sizeof name, "game_box_%02d.png", i);
            need(name, 19, 19);
        }
        for (int i = 2; i <= 20; ++i) {
            std::snprintf(name, sizeof name, "combo_%02d.png", i);
            need(name, 120, 40);
        }
        for (const char* prefix : {"game_score", "result_score", "best_score", "level_num"}) {
            for (int d = 0; d <= 9; ++d) {
                need(std::string(prefix) + "_" + std::to_string(d) + ".png", 14, 20);
            }
        }
        need("game_score_:.png", 8, 20);
    }

    // Takes a picture or sheet out of this test's assets.
    void removeAsset(const std::string& name) { std::filesystem::remove(assets / name); }

    void writeStage(int stage, const std::string& text)
    {
        const auto path = assets / "plist" / ("action" + std::to_string(stage) + ".plist");
        std::filesystem::remove(path);
        std::ofstream(path) << text;
    }
    static std::string stageXml(const std::string& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
               "\n</plist>\n";
    }
    static std::string cellXml(const std::string& colour, const std::string& position)
    {
        return "<dict><key>color</key><string>" + colour + "</string><key>position</key><string>" +
               position + "</string></dict>";
    }
    static std::string stageWith(int time, const std::vector<std::string>& cells)
    {
        std::string body = "<dict><key>time</key><string>" + std::to_string(time) +
                           "</string><key>cells</key><array>";
        for (const auto& c : cells) {
            body += c;
        }
        return stageXml(body + "</array></dict>");
    }
    // Rows 0 .. rows-1 full except for one column.
    static std::vector<std::string> rowsWithHole(int rows, int hole)
    {
        std::vector<std::string> cells;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < 10; ++c) {
                if (c != hole) {
                    cells.push_back(
                        cellXml(std::to_string((r + c) % 10),
                                "{" + std::to_string(c) + "," + std::to_string(r) + "}"));
                }
            }
        }
        return cells;
    }

    // Builds and runs a play scene; the opening runs when startPlay is called.
    PlayLayer* build()
    {
        auto scene = PlayLayer::scene();
        Director::instance().runWithScene(scene);
        h.step();
        return play();
    }
    PlayLayer* play() const { return h.screenAs<PlayLayer>(); }
    // The play's one record: the rules of the running play screen.
    GameState& st() const { return play()->state(); }
    PlayLayer* startPlay()
    {
        PlayLayer* p = build();
        EXPECT_TRUE(h.stepUntil([&] { return st().playing && !st().waitingStart; }));
        return p;
    }
    PlayLayer* startStage(int stage, int time, const std::vector<std::string>& cells = {})
    {
        writeStage(stage, stageWith(time, cells));
        status->actionMode = true;
        status->stage = stage;
        return startPlay();
    }

    int blockX() const
    {
        return play()->state().hasBlock() ? play()->state().block.cells[0].x : -1;
    }
    int blockY() const
    {
        return play()->state().hasBlock() ? play()->state().block.cells[0].y : -1;
    }
    bool occupied(int row, int col) const
    {
        return play()->state().cellType(row, col) != GameState::kEmpty;
    }
    static bool lit(const Sprite* button)
    {
        const Node* o = button->getChildByTag(Controls::kOverlayTag);
        return o && o->isVisible();
    }

    // The characters shown by a read-out (the visible children, by frame name).
    static std::string shownText(const Node* readOut, const std::string& prefix, bool rightToLeft)
    {
        std::string out;
        if (!readOut) {
            return "<none>";
        }
        for (const auto& child : readOut->children()) {
            auto* s = dynamic_cast<const Sprite*>(child.get());
            if (!s || !s->isVisible()) {
                continue;
            }
            for (char ch : std::string("0123456789:")) {
                const auto* f = SpriteFrameCache::instance().spriteFrameByName(
                    prefix + "_" + std::string(1, ch) + ".png");
                if (f && f == s->displayFrame()) {
                    out += ch;
                }
            }
        }
        return rightToLeft ? std::string(out.rbegin(), out.rend()) : out;
    }
    std::string readOut(int tag, const std::string& prefix = "game_score") const
    {
        return shownText(play()->designNode->getChildByTag(tag), prefix, tag != 9);
    }

    // A sprite of the subtree showing the whole picture of the named file.
    static Sprite* findPicture(Node* root, const std::string& file)
    {
        Texture* t = TextureCache::instance().addImage(file);
        std::vector<Node*> all;
        collectNodes(root, all);
        for (Node* n : all) {
            auto* s = dynamic_cast<Sprite*>(n);
            if (s && t && s->texture() == t && !s->displayFrame()) {
                return s;
            }
        }
        return nullptr;
    }

    // Reads the store back from disk.
    static int storedInt(const std::string& key, int fallback)
    {
        auto& store = SettingsStore::instance();
        store.close();
        return store.getIntegerForKey(key, fallback);
    }
};

} // namespace pilo::testing
