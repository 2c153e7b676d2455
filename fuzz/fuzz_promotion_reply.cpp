// The promotion service's reply, as the reply rule reads it, and the picture name it
// turns into a path in the writable folder.
#include "common/game_status.h"
#include "common/promotion/http_types.h"
#include "common/promotion/promotion_reply.h"
#include "fuzz_setup.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* kWritable = "/nonexistent-pilo-fuzz/data/";

// A name that stays one file inside the writable folder.
bool safeName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.size() <= pilo::kMaxPictureNameLength && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return setUpFuzzer();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (const auto name = pilo::pictureFileName(text); name && !safeName(*name)) {
        __builtin_trap();
    }

    auto request = pilo::HttpRequest::create("http://127.0.0.1/", nullptr, {});
    auto response = pilo::HttpResponse::create(request);
    response->setBody(std::vector<char>(text.begin(), text.end()));
    response->setSucceeded(true);
    pilo::PromotionInfo info;
    info.imagePath = "kept";
    const auto outcome = pilo::applyPromotionReply(response, info, kWritable);
    switch (outcome) {
    case pilo::ReplyOutcome::Ignored:
        // Anything but two fields leaves the record as it was.
        if (info.imagePath != "kept") {
            __builtin_trap();
        }
        break;
    case pilo::ReplyOutcome::Rejected:
        if (!info.imagePath.empty() || !info.imageUrl.empty() || !info.linkUrl.empty()) {
            __builtin_trap();
        }
        break;
    case pilo::ReplyOutcome::Cached:
    case pilo::ReplyOutcome::DownloadNeeded: {
        // The picture goes nowhere but one file inside the writable folder.
        const std::string prefix = kWritable;
        if (info.imagePath.compare(0, prefix.size(), prefix) != 0 ||
            !safeName(info.imagePath.substr(prefix.size()))) {
            __builtin_trap();
        }
        break;
    }
    }
    return 0;
}
