#pragma once

#include "common/screen.h"
#include "screens/kp_button.h"

#include <string>

namespace pilo::banner {

inline constexpr int kBannerTag = 100;
inline constexpr int kCloseTag = 101;
inline constexpr int kBannerZ = 999;
inline constexpr const char* kClosePicture = "bt_close.png";

// The downloaded picture at `imagePath` as a touch button in the middle of the design
// grid (design node, z 999, tag 100), with the close button on its top-right corner
// (tag 101). Both darken while pressed, swallow their touches and call `onPress` with
// themselves. The pictures load under their own names, without a resolution suffix.
// Null, and nothing added, when the picture does not load; the cached picture of the
// promotion record is then removed, to be fetched again at the next reply.
KpButton* addPromotionBanner(Screen& screen, const std::string& imagePath, Object* target,
                             KpButton::NodeCallback onPress);

// What a press on the banner does. The banner asks the host to open `linkUrl` and
// stays; the close button removes its banner. True for the close button: the caller
// then asks the service for a new record.
bool pressPromotionBanner(Node* pressed, const std::string& linkUrl);

// The menu's download-finished call-back: the log line, nothing else.
void promotionDownloadFinished();

} // namespace pilo::banner
