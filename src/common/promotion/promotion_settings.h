#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace pilo {

// Where the promotion service is and how much of it the game accepts. Set at start-up
// (the desktop's --promotion-server flag; PILO_PROMOTION_SERVER is the default); an
// empty address means no request is made.
struct PromotionLimits {
    // Whole-transfer limit of the request and of the picture download.
    std::chrono::milliseconds transferTimeout{15000};
    // A reply is two addresses; anything longer is not a promotion record.
    size_t maxReplyBytes = 64 * 1024;
    // Past this the picture transfer is aborted and nothing is written.
    size_t maxPictureBytes = 8 * 1024 * 1024;
};

void setPromotionServerAddress(std::string address);
std::string promotionServerAddress();

void setPromotionLimits(const PromotionLimits& limits);
PromotionLimits promotionLimits();

// The certificates an https service address is checked against: a PEM file (the
// desktop's --promotion-ca flag, PILO_PROMOTION_CA_FILE by default, or the bundle the
// Android app writes). Empty: the platform's default store. The check is always made;
// a file that cannot serve is said on the log once (when set; the environment's at its
// first use), and https requests then fail.
void setPromotionCaFile(std::string path);
std::string promotionCaFile();

} // namespace pilo
