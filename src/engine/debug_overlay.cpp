/*
 * Times the phases of each frame and draws the averages, the counters and a stacked history graph
 * as flat quads over the scene. A phase's length is the time since the previous mark, so marks
 * made out of order charge time to the wrong phase. The lengths gather in one pending sample,
 * which joins the statistics when the frame ends. Drawing formats the text lines, then sends text,
 * panel and graph alike through Painter, which turns font pixels counted from the top left into
 * world units.
 */
#include "engine/debug_overlay.h"

#include "engine/node.h"
#include "engine/process_memory.h"
#include "engine/render_queue.h"
#include "engine/texture.h"
#include "engine/tiny_font.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace pilo {
namespace {

constexpr Color4 kText{235, 240, 245, 255};
constexpr Color4 kUpdate{123, 217, 58, 255};
constexpr Color4 kSubmit{255, 212, 42, 255};
constexpr Color4 kPresent{63, 124, 255, 255};
constexpr Color4 kPanel{16, 18, 28, 215};
constexpr Color4 kGuide{150, 155, 170, 160};

constexpr int kPad = 2;        // panel padding, in font pixels
constexpr int kLineHeight = 7; // glyph height and the gap below it
constexpr int kAdvance = 4;    // glyph width and the gap after it
constexpr int kGraphHeight = 34;
constexpr float kGraphMs = 33.3f; // the graph's top: two frames at 60 per second

// Both numbers go to snprintf whatever the format holds, so one with a single conversion ignores
// the second. They are doubles: counts need "%.0f", not "%d". Text beyond 63 characters is cut.
std::string format(const char* fmt, double a, double b = 0)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

double megabytes(size_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// Places solid rectangles given in target pixels (origin top left) into world space.
class Painter {
public:
    // unit is the number of target pixels to a font pixel; sx_ and sy_ are world units to a target
    // pixel.
    Painter(RenderQueue& queue, Size world, int w, int h, int unit)
        : queue_(queue), sx_(world.width / float(w)), sy_(world.height / float(h)),
          height_(float(h)), unit_(unit)
    {
    }

    // A rectangle in font pixels from the panel's origin.
    void rect(int x, int y, int w, int h, Color4 c)
    {
        if (w <= 0 || h <= 0) {
            return;
        }
        const float x0 = float(x * unit_) * sx_, x1 = float((x + w) * unit_) * sx_;
        // World y grows upwards, so rows are taken from the target's height: at height 720 and
        // unit 2, row 10 has its top 720 - 20 = 700 pixels up.
        const float yTop = (height_ - float(y * unit_)) * sy_;
        const float yBottom = (height_ - float((y + h) * unit_)) * sy_;
        const Vec2 corners[4] = {{x0, yBottom}, {x1, yBottom}, {x1, yTop}, {x0, yTop}};
        const Vec2 uv[4] = {};
        queue_.addQuad(nullptr, corners, uv, c);
    }

    void text(int x, int y, const std::string& s, Color4 c)
    {
        for (char ch : s) {
            const TinyGlyph* g = tinyGlyph(ch);
            static constexpr TinyGlyph kBox{{7, 7, 7, 7, 7}};
            if (!g) {
                g = &kBox; // a lacking character shows, rather than vanishing
            }
            for (int row = 0; row < kTinyGlyphHeight; ++row) {
                // One quad per run of lit pixels in the row.
                int col = 0;
                while (col < kTinyGlyphWidth) {
                    // Bit 2 is the leftmost column. A row of 6 (binary 110) lights columns 0 and
                    // 1, which become one quad two wide.
                    const auto lit = [&](int k) { return (g->rows[row] >> (2 - k)) & 1; };
                    if (!lit(col)) {
                        ++col;
                        continue;
                    }
                    int end = col;
                    while (end < kTinyGlyphWidth && lit(end)) {
                        ++end;
                    }
                    rect(x + col, y + row, end - col, 1, c);
                    col = end;
                }
            }
            x += kAdvance;
        }
    }

private:
    RenderQueue& queue_;
    float sx_, sy_, height_;
    int unit_;
};

} // namespace

DebugOverlay::DebugOverlay(Clock clock) : clock_(std::move(clock)) {}

double DebugOverlay::now() const
{
    if (clock_) {
        return clock_();
    }
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void DebugOverlay::frameStarted()
{
    pending_ = {};
    // One clock reading starts both the frame and its update phase, so no time is lost between
    // them.
    frameStart_ = mark_ = now();
    inFrame_ = true;
}

void DebugOverlay::updateFinished()
{
    const double t = now();
    pending_.updateMs = float((t - mark_) * 1000.0);
    mark_ = t;
}

void DebugOverlay::drawStarted()
{
    // Moves the mark without recording anything, so the time since the update ended counts towards
    // no phase.
    mark_ = now();
}

void DebugOverlay::sceneSubmitted(size_t quads, size_t drawCalls)
{
    const double t = now();
    if (inFrame_) {
        pending_.submitMs = float((t - mark_) * 1000.0);
    }
    // The counts are kept for a draw outside a frame too; only the timing needs a frame.
    stats_.recordDraw(quads, drawCalls);
    mark_ = t;
}

void DebugOverlay::presentStarted()
{
    mark_ = now();
}

void DebugOverlay::presentFinished()
{
    if (inFrame_) {
        pending_.presentMs = float((now() - mark_) * 1000.0);
    }
}

void DebugOverlay::frameFinished()
{
    // When the overlay is first turned on in the middle of an update, frameStarted has not run, so
    // the half-measured sample is dropped here.
    if (inFrame_) {
        stats_.record(frameStart_, pending_);
    }
    inFrame_ = false;
}

std::vector<DebugOverlay::Line> DebugOverlay::lines()
{
    // residentReadAt_ starts far in the past, which makes the first call read at once.
    if (const double t = now(); t - residentReadAt_ >= 0.5) {
        resident_ = residentBytes(); // a file read: twice a second is plenty
        residentReadAt_ = t;
    }
    // Phase times averaged over the last half second keep the digits readable.
    FrameSample mean;
    // Before the first recorded frame n is 0 and the loop does not run, so nothing is divided by
    // zero.
    const size_t n = std::min<size_t>(stats_.size(), 30);
    for (size_t age = 0; age < n; ++age) {
        const FrameSample& s = stats_.sample(age);
        mean.updateMs += s.updateMs / float(n);
        mean.submitMs += s.submitMs / float(n);
        mean.presentMs += s.presentMs / float(n);
    }
    std::vector<Line> out;
    out.push_back(
        {format("FPS %.1f  FRAME %.2f MS", stats_.framesPerSecond(), mean.totalMs()), kText});
    out.push_back({format("UPDATE  %.3f MS", mean.updateMs), kUpdate});
    out.push_back({format("DRAW    %.3f MS", mean.submitMs), kSubmit});
    out.push_back({format("PRESENT %.3f MS", mean.presentMs), kPresent});
    out.push_back(
        {format("QUADS %.0f  DRAWS %.0f", double(stats_.quads()), double(stats_.drawCalls())),
         kText});
    out.push_back({format("NODES %.0f", double(Node::liveCount())), kText});
    out.push_back({format("TEXTURES %.0f  %.1f MB", double(Texture::liveCount()),
                          megabytes(Texture::liveBytes())),
                   kText});
    out.push_back(
        {resident_ ? format("RESIDENT %.1f MB", megabytes(*resident_)) : "RESIDENT -", kText});
    return out;
}

void DebugOverlay::draw(RenderQueue& queue, Size world, int targetWidth, int targetHeight)
{
    if (targetWidth <= 0 || targetHeight <= 0) {
        return;
    }
    // One unit for each 320 pixels of the shorter side, rounded to the nearest and at least 2:
    // 1080 gives (1080 + 160) / 320 = 3.
    const int unit = std::max(2, (std::min(targetWidth, targetHeight) + 160) / 320);
    const std::vector<Line> text = lines();
    size_t longest = 0;
    for (const Line& l : text) {
        longest = std::max(longest, l.text.size());
    }
    const int graphWidth = int(FrameStats::kHistory);
    const int width = std::max(int(longest) * kAdvance, graphWidth) + 2 * kPad;
    const int textHeight = int(text.size()) * kLineHeight;
    // The padding is counted three times: above the text, between text and graph, and below the
    // graph. The graph's base below relies on the same layout.
    const int height = kPad + textHeight + kGraphHeight + 2 * kPad;

    Painter p(queue, world, targetWidth, targetHeight, unit);
    p.rect(0, 0, width, height, kPanel);
    int y = kPad;
    for (const Line& l : text) {
        p.text(kPad, y, l.text, l.color);
        y += kLineHeight;
    }
    // Newest frame on the right; each column stacks update, drawing and present.
    const int base = y + kPad + kGraphHeight;
    const float perMs = float(kGraphHeight) / kGraphMs;
    for (size_t age = 0; age < stats_.size(); ++age) {
        const FrameSample& s = stats_.sample(age);
        const int x = kPad + graphWidth - 1 - int(age);
        int top = base;
        // The order here is the stacking order, from the bottom up.
        for (auto [ms, color] : {std::pair{s.updateMs, kUpdate}, std::pair{s.submitMs, kSubmit},
                                 std::pair{s.presentMs, kPresent}}) {
            // Each part is cut to the room left in the column, so a long frame fills the graph
            // without leaving it. Phases of 4, 20 and 16 ms want 4, 20 and 16 rows; the last gets
            // only 34 - 24 = 10.
            const int h = std::min(int(ms * perMs + 0.5f), top - (base - kGraphHeight));
            p.rect(x, top - h, 1, h, color);
            top -= h;
        }
    }
    // A line at one frame's budget at 60 frames per second.
    p.rect(kPad, base - int(16.7f * perMs + 0.5f), graphWidth, 1, kGuide);
}

} // namespace pilo
