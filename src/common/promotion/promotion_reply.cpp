#include "common/promotion/promotion_reply.h"

#include "common/game_status.h"
#include "common/kp_util.h"
#include "common/promotion/http_types.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"

namespace pilo {
namespace {

constexpr const char* kTag = "promotion";

} // namespace

std::string promotionLanguageCode(const std::string& language)
{
    for (const char* code : {"zh", "ko", "ja", "ar"}) {
        if (language == code) {
            return code;
        }
    }
    return "en";
}

std::string promotionRequestAddress(const std::string& server, const std::string& language)
{
    return server + "/?title=pilo&platform=android&lang=" + promotionLanguageCode(language);
}

std::optional<std::string> pictureFileName(const std::string& imageUrl)
{
    // The fragment never reaches the server: with or without it, the same picture.
    const std::string address = imageUrl.substr(0, imageUrl.find('#'));
    const size_t query = address.find('?');
    const std::string path = address.substr(0, query);
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (query != std::string::npos) {
        // The query picks the picture too (a version, a size), so it stays in the name,
        // its "/" and "%" written %2F and %25: a separator never, and no two queries alike.
        name += '?';
        for (char c : address.substr(query + 1)) {
            name += c == '/' ? "%2F" : c == '%' ? "%25" : std::string(1, c);
        }
    }
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos ||
        name.size() > kMaxPictureNameLength) {
        return std::nullopt;
    }
    return name;
}

ReplyOutcome applyPromotionReply(const HttpResponse* response, PromotionInfo& promotion,
                                 const std::string& writableDir)
{
    if (!response || !response->succeeded()) {
        return ReplyOutcome::Ignored;
    }
    const auto fields = KpUtil::split(response->bodyText(), '|');
    if (fields.size() != 2) {
        return ReplyOutcome::Ignored;
    }
    const auto name = pictureFileName(fields[0]);
    if (!name) {
        PILO_LOGW(kTag, "promotion picture address gives no usable file name; no banner: %.200s",
                  fields[0].c_str());
        promotion.imageUrl.clear();
        promotion.imagePath.clear();
        promotion.linkUrl.clear();
        return ReplyOutcome::Rejected;
    }
    promotion.imageUrl = fields[0];
    promotion.imagePath = writableDir + *name;
    promotion.linkUrl = fields[1];
    return FileUtils::instance().isFileExist(promotion.imagePath) ? ReplyOutcome::Cached
                                                                  : ReplyOutcome::DownloadNeeded;
}

} // namespace pilo
