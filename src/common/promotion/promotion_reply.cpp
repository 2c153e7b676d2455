/*
 * Builds the address the service is asked at and turns its text reply into the promotion record.
 * The first field must yield a plain file name before the picture address, local path and link are
 * set, so the three come from one reply. A look at the local file then decides whether a download
 * is needed.
 */
#include "common/promotion/promotion_reply.h"

#include "common/game_status.h"
#include "common/kp_util.h"
#include "common/promotion/http_types.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"

namespace pilo {
namespace {

constexpr const char* kTag = "promotion";

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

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
    // A name cut out of a query ("show?file=a/b.png") is not the picture's own name.
    if (imageUrl.find_first_of("?#") != std::string::npos) {
        return std::nullopt;
    }
    // "img/a.png" gives "a.png"; "img/" gives an empty name, which is refused below.
    const size_t slash = imageUrl.rfind('/');
    std::string name = slash == std::string::npos ? imageUrl : imageUrl.substr(slash + 1);
    // The test of the first character is what stops "." and "..", as the character test below lets
    // dots through.
    if (name.empty() || name.size() > kMaxPictureNameLength || name.front() == '.') {
        return std::nullopt;
    }
    for (char c : name) {
        if (!isNameCharacter(c)) {
            return std::nullopt;
        }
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
    // The split drops an empty last field: "a.png|" counts as one field and is ignored, while
    // "|link" has two and is rejected for its empty name.
    if (fields.size() != 2) {
        return ReplyOutcome::Ignored;
    }
    const auto name = pictureFileName(fields[0]);
    if (!name) {
        PILO_LOGW(kTag, "promotion picture address gives no plain file name; no banner: %.200s",
                  fields[0].c_str());
        promotion.imageUrl.clear();
        promotion.imagePath.clear();
        promotion.linkUrl.clear();
        return ReplyOutcome::Rejected;
    }
    promotion.imageUrl = fields[0];
    promotion.imagePath = writableDir + *name;
    promotion.linkUrl = fields[1];
    // Only the name counts: a file kept earlier under the same name passes for this picture, even
    // if it came from another address.
    return FileUtils::instance().isFileExist(promotion.imagePath) ? ReplyOutcome::Cached
                                                                  : ReplyOutcome::DownloadNeeded;
}

} // namespace pilo
