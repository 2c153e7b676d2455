// pilo-sheetpack OUT_BASE FRAME.png...
// Packs PNG frames into OUT_BASE.pvr.ccz with the sheet OUT_BASE.plist beside it; each
// frame is named after its file (game_box_01-hd.png).

#include "engine/engine_context.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "sheet_packer.h"

#include <cstdio>

// Loads and decodes all the frames before packing, so one unreadable input ends the run with
// nothing written. Exit status is 2 for too few arguments, 1 for a failed step, 0 once the sheet
// is written.
int main(int argc, char** argv)
{
    using namespace pilo;
    EngineContext engine;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_BASE FRAME.png...\n", argv[0]);
        return 2;
    }
    std::vector<sheetpack::FrameImage> frames;
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        auto data = FileUtils::instance().getFileData(path);
        if (!data) {
            return 1;
        }
        auto image = decodeImage(*data, path);
        if (!image) {
            return 1;
        }
        // "art/box.png" becomes "box.png", and a path without a slash is kept whole. Same-named
        // files from different directories therefore collide, and packFrames rejects them.
        const size_t slash = path.rfind('/');
        frames.push_back(
            {slash == std::string::npos ? path : path.substr(slash + 1), std::move(*image)});
    }
    auto sheet = sheetpack::packFrames(frames);
    if (!sheet || !sheetpack::writeSheet(argv[1], *sheet)) {
        return 1;
    }
    std::printf("%s: %zu frames in %dx%d\n", argv[1], sheet->frames.size(), sheet->width,
                sheet->height);
    return 0;
}
