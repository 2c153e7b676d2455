#include "play/play_layer.h"

#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/texture_cache.h"

#include <array>

namespace pilo {
namespace {

constexpr const char* kTag = "play";

// Loaded in this order; later screens find their frames by name.
constexpr std::array<const char*, 8> kSheets{"game_box_all",   "combo_all",        "level_num_all",
                                             "game_score_all", "game_score_s_all", "high_score_all",
                                             "best_score_all", "result_score_all"};

} // namespace

Ref<Scene> PlayLayer::scene()
{
    Ref<PlayLayer> layer = createScreen<PlayLayer>();
    if (!layer) {
        return nullptr;
    }
    auto s = Scene::create();
    s->addChild(layer, 0, kSceneTag);
    return s;
}

PlayLayer::~PlayLayer()
{
    if (status()->play == &state_) {
        status()->play = nullptr;
    }
}

bool PlayLayer::init()
{
    if (!Screen::init()) {
        return false;
    }
    setTouchEnabled(true);
    GameStatus* gameStatus = status();

    // The game the menus chose, or the next level's start carried from the level before.
    state_ = GameState(RuleRandom([] { return random32(); }));
    state_.actionMode = gameStatus->actionMode;
    state_.stage = gameStatus->stage;
    state_.level = gameStatus->startLevel;
    state_.score = gameStatus->startScore;
    state_.lines = gameStatus->startLines;
    state_.waitingStart = true;
    state_.clock = getCurrentTime();
    state_.begin();
    gameStatus->play = &state_;
    buildField();
    controls_.displayHoldButton();
    playBackground("sound/gamebgm.mp3", true);
    if (state_.actionMode) {
        if (!stageClock_.loadStage()) {
            // The stage never runs and nothing is stored: no clock, no opening, no pause
            // panel; the host sees no game while the route runs.
            state_.playEnded = true;
            state_.waitingStart = false;
            setTouchEnabled(false);
            router().goAction();
        }
        stageClock_.displayStageTimer();
        displayReadyGoImage();
    } else {
        readOuts_.displayLevelLabel();
        readOuts_.displayScoreLabel();
        readOuts_.displayLabelImage(*board_.boardSprite());
        scheduleOnce(&PlayLayer::displayReadyGoImage, 2.0f);
    }
    readOuts_.displayLineLabel();
    return true;
}

void PlayLayer::buildField()
{
    const bool action = state_.actionMode;
    const char* bg = action
                         ? (geometry().isIpad ? "game_bg_action-ipad.jpg" : "game_bg_action.jpg")
                         : (geometry().isIpad ? "game_bg_classic-ipad.jpg" : "game_bg_classic.jpg");
    if (auto s = pictures_.picture(bg)) {
        s->setPosition(base(160, 240));
        designNode->addChild(s, 0);
        bgSprite = s;
        keepWideVariant(s, bg);
    }
    board_.build();
    readOuts_.buildPreviewStrip(*this);
    loadSheets();
    readOuts_.buildPreviewHolder();
    readOuts_.displayNextBlock();
    controls_.createJoystick();
}

void PlayLayer::loadSheets()
{
    auto& files = FileUtils::instance();
    for (const char* sheet : kSheets) {
        const std::string plist = addImageSuffix(std::string(sheet) + ".plist");
        if (!files.isFileExist(files.fullPathForFilename(plist))) {
            PILO_LOGW(kTag, "sheet %s is missing; its pictures are left out", plist.c_str());
            continue;
        }
        // A sheet that does not read is reported by the cache.
        loadSheet(plist, addImageSuffix(std::string(sheet) + ".pvr.ccz"));
    }
}

void PlayLayer::onEnter()
{
    Screen::onEnter();
    status()->play = &state_;
}

void PlayLayer::onExit()
{
    controls_.stopRepeats();
    dropPlayTree();
    TextureCache::instance().removeUnusedTextures();
    Screen::onExit();
}

void PlayLayer::dropPlayTree()
{
    // The held nodes go with the tree: none may keep a picture past the texture sweep of
    // the exit, nor look shown after a quit.
    board_.release();
    readOuts_.release();
    stageClock_.release();
    controls_.release();
    panels_.release();
    dropDesignTree();
}

void PlayLayer::placeCell(int row, int column, int type)
{
    state_.setCell(row, column, type);
    board_.refreshCell(row, column);
}

void PlayLayer::click()
{
    playEffect("sound/button_click.mp3");
}

} // namespace pilo
