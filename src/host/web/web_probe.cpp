// What the game is doing, as a JSON text for the page and the browser tests
// (Module.piloProbe() in web_page.js): the screen on show, the play's state, the frame
// loop and the canvas.
#include "host/web/web_probe.h"

#include "common/game_status.h"
#include "common/running_screen.h"
#include "common/screen.h"
#include "core/game_state.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/resources/file_utils.h"
#include "host/web/web_app.h"
#include "host/web/web_canvas.h"
#include "play/play_layer.h"
#include "screens/best_scores_screen.h"
#include "screens/help_screen.h"
#include "screens/key_settings_screen.h"
#include "screens/menu_screen.h"
#include "screens/options_screen.h"
#include "screens/splash.h"
#include "screens/stage_select.h"

#include <cstdio>
#include <emscripten.h>
#include <string>

namespace pilo::web {
namespace {

// Hands out the static pointer by reference, so setProbedApp() can assign through it and both
// exported functions read the same value. The app is not owned: set null here before it is
// destroyed.
const WebApp*& probed()
{
    static const WebApp* app = nullptr;
    return app;
}

// The casts are tried from top to bottom and the first match wins, so a screen class derived from
// a listed one takes its base's name unless it is tested earlier.
const char* screenName(Screen* screen)
{
    if (!screen) {
        return "none";
    }
    if (dynamic_cast<Splash*>(screen)) {
        return "splash";
    }
    if (dynamic_cast<MainMenu*>(screen)) {
        return "menu";
    }
    if (dynamic_cast<PlayLayer*>(screen)) {
        return "play";
    }
    if (dynamic_cast<StageSelect*>(screen)) {
        return "stages";
    }
    if (dynamic_cast<OptionsScreen*>(screen)) {
        return "options";
    }
    if (dynamic_cast<Help*>(screen)) {
        return "help";
    }
    if (dynamic_cast<KeySettings*>(screen)) {
        return "keys";
    }
    if (dynamic_cast<BestScores*>(screen)) {
        return "scores";
    }
    return "other";
}

// Builds one flat JSON object by appending to a string. Keys go in unescaped, so they must be
// plain literals without quotes or backslashes.
class Json {
public:
    Json& add(const char* key, const std::string& text)
    {
        field(key);
        out_ += '"';
        for (char c : text) {
            if (c == '"' || c == '\\') {
                out_ += '\\';
            }
            // Control characters become spaces because JSON forbids them raw in a string. The cast
            // keeps UTF-8 bytes from 0x80 up out of that test; where char is signed they would be
            // negative and turn into spaces too.
            out_ += (unsigned char)c < 0x20 ? ' ' : c;
        }
        out_ += '"';
        return *this;
    }
    // Without this overload a literal would pick the bool one, since pointer to bool is a standard
    // conversion and beats building a std::string.
    Json& add(const char* key, const char* text) { return add(key, std::string(text)); }
    Json& add(const char* key, bool value)
    {
        field(key);
        out_ += value ? "true" : "false";
        return *this;
    }
    Json& add(const char* key, double value)
    {
        field(key);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", value);
        out_ += buf;
        return *this;
    }
    // Callers cast their integers to long long: a plain int would be ambiguous between the bool,
    // double and long long overloads.
    Json& add(const char* key, long long value)
    {
        field(key);
        out_ += std::to_string(value);
        return *this;
    }
    // Appends the closing brace to the text itself, so call it once and after the last add().
    const std::string& close()
    {
        out_ += '}';
        return out_;
    }

private:
    void field(const char* key)
    {
        // The text starts as "{", so a length of 1 means no field yet and no comma; the second
        // field starts with ,".
        out_ += out_.size() > 1 ? ",\"" : "\"";
        out_ += key;
        out_ += "\":";
    }
    std::string out_ = "{";
};

} // namespace

void setProbedApp(const WebApp* app)
{
    probed() = app;
}

} // namespace pilo::web

extern "C" EMSCRIPTEN_KEEPALIVE const char* pilo_web_probe()
{
    using namespace pilo;
    // Static, so the returned pointer outlives the call. The next call overwrites the text; the
    // caller must copy it before that.
    static std::string text;
    const web::WebApp* app = web::probed();
    const GameStatus& st = *GameStatus::sharedInstance();
    auto& d = Director::instance();
    Screen* screen = runningScreen();
    // The play's own record while a play scene lives; the menus' choice otherwise.
    const GameState none;
    // With no play, the default GameState fills the play fields, so the object keeps the same keys
    // either way.
    const GameState& play = st.play ? *st.play : none;
    web::Json j;
    j.add("screen", web::screenName(screen))
        .add("transition", d.isTransitionRunning())
        .add("status", (long long)gameStatusCode(st))
        .add("playing", play.playing)
        .add("paused", play.paused)
        .add("ended", play.playEnded)
        .add("waiting", play.waitingStart)
        .add("action", st.play ? play.actionMode : st.actionMode)
        .add("stage", (long long)(st.play ? play.stage : st.stage))
        .add("level", (long long)play.level)
        .add("score", (long long)play.score)
        .add("lines", (long long)play.lines)
        .add("held", (long long)play.heldType())
        .add("holdUsed", play.holdUsed)
        .add("blockCells", (long long)play.block.count)
        .add("topRow", (long long)play.topRow())
        .add("music", st.bgMusicOn)
        .add("effects", st.effectSoundOn)
        .add("musicPlaying", AudioEngine::instance().isBackgroundMusicPlaying())
        .add("framesDrawn", (long long)d.framesDrawn())
        .add("directorPaused", d.isPaused())
        .add("banner", st.isBannerShown)
        .add("pictureKept", !st.promotion->imagePath.empty() &&
                                FileUtils::instance().isFileExist(st.promotion->imagePath));
    // These keys are absent, not zero, when no app is set. An app without a canvas reports a size
    // of 0 x 0.
    if (app) {
        const web::WebCanvas* canvas = app->canvas();
        j.add("ticks", (long long)app->ticks())
            .add("looping", app->looping())
            .add("storagePending", app->storagePending())
            .add("scripted", app->scripted())
            .add("scriptDone", app->scriptDone())
            .add("sync", app->syncName())
            .add("firstFrameMs", app->firstFrameMs())
            .add("canvasWidth", (long long)(canvas ? canvas->width() : 0))
            .add("canvasHeight", (long long)(canvas ? canvas->height() : 0));
    }
    text = j.close();
    return text.c_str();
}

// Where a point of the running screen's 320 x 480 grid is on the page, in CSS pixels from
// the canvas's top left corner: "[x,y]" (tests aim their clicks and touches with it).
extern "C" EMSCRIPTEN_KEEPALIVE const char* pilo_web_point(float x, float y)
{
    using namespace pilo;
    static std::string text;
    const web::WebApp* app = web::probed();
    const web::WebCanvas* canvas = app ? app->canvas() : nullptr;
    auto& d = Director::instance();
    const Vec2 p = runningScreenPoint(x, y);
    const Size pts = d.winSize(), px = d.winSizeInPixels();
    // A window size of zero falls back to a ratio of 1 instead of dividing by zero.
    const double toPixelsX = pts.width > 0 ? px.width / pts.width : 1;
    const double toPixelsY = pts.height > 0 ? px.height / pts.height : 1;
    const double sx = canvas ? canvas->scaleX() : 1, sy = canvas ? canvas->scaleY() : 1;
    char buf[64];
    // The grid counts y upwards and the page downwards, hence height minus y. With a window of 320
    // x 480 points, 640 x 960 pixels and a canvas scale of 2, the point (160, 120) gives x = 160 *
    // 2 / 2 = 160 and y = (480 - 120) * 2 / 2 = 360.
    std::snprintf(buf, sizeof buf, "[%.2f,%.2f]", double(p.x) * toPixelsX / sx,
                  (double(pts.height) - double(p.y)) * toPixelsY / sy);
    text = buf;
    return text.c_str();
}
