#pragma once

#include <optional>
#include <string>

namespace pilo {

class HttpResponse;
class PromotionInfo;

// "zh", "ko", "ja" and "ar" go to the service as they are; every other language as "en".
std::string promotionLanguageCode(const std::string& language);
// The service's address for this game, platform and language.
std::string promotionRequestAddress(const std::string& server, const std::string& language);

// The file the picture is cached under: what follows the last "/" of its address's path
// (all of it without one), then its query, if any, as "?" and the query with "/" and "%"
// written %2F and %25; the fragment is left out. The name becomes a path in the writable
// folder, so "", ".", "..", a NUL and more than kMaxPictureNameLength bytes give null.
std::optional<std::string> pictureFileName(const std::string& imageUrl);
inline constexpr size_t kMaxPictureNameLength = 128;

enum class ReplyOutcome {
    Ignored,        // not a two-field reply: the record is left as it was
    Rejected,       // two fields, but the picture address gives no usable file name
    Cached,         // record updated; the picture is already in the writable folder
    DownloadNeeded, // record updated; the picture is missing
};

// The reply rule: a succeeded response whose body splits at "|" into exactly two fields
// becomes the promotion record (picture address, its local path under writableDir,
// link). A rejected picture name empties the record, so no banner shows an old picture
// for a new reply, and logs why.
ReplyOutcome applyPromotionReply(const HttpResponse* response, PromotionInfo& promotion,
                                 const std::string& writableDir);

} // namespace pilo
