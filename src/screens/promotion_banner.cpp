/*
 * Puts the downloaded promotion picture on a screen and decides what a press on it means. The
 * picture and its close button share one call-back, so pressPromotionBanner() tells them apart by
 * tag. The close button is a child of the picture, which ties its place and lifetime to it.
 */
#include "screens/promotion_banner.h"

#include "common/host_services.h"
#include "common/promotion/promotion_client.h"
#include "engine/log.h"

namespace pilo::banner {

KpButton* addPromotionBanner(Screen& screen, const std::string& imagePath, Object* target,
                             KpButton::NodeCallback onPress)
{
    if (!screen.designNode) {
        return nullptr;
    }
    auto picture =
        KpButton::create(target, imagePath, "", onPress, {.pressedLook = PressedLook::Tint});
    if (!picture) {
        // Kept, it would be refused at every start and never fetched again.
        forgetPromotionPicture();
        return nullptr;
    }
    picture->setPosition(screen.base(160, 240));
    screen.designNode->addChild(picture, kBannerZ, kBannerTag);

    // Without its close picture the banner still shows, just with no button to remove it.
    if (auto close = KpButton::create(target, kClosePicture, "", onPress,
                                      {.pressedLook = PressedLook::Tint})) {
        const Size size = picture->contentSize();
        close->setPosition(size.width, size.height);
        picture->addChild(close, kBannerZ, kCloseTag);
    }
    return picture;
}

bool pressPromotionBanner(Node* pressed, const std::string& linkUrl)
{
    if (!pressed) {
        return false;
    }
    if (pressed->tag() == kBannerTag) {
        java_funcType("openURL", linkUrl);
        return false;
    }
    // The parent of the close button is the banner, so removing it takes the button away too.
    if (Node* picture = pressed->parent()) {
        picture->removeFromParent(true);
    }
    return true;
}

void promotionDownloadFinished()
{
    PILO_LOGI("promotion", "callback download complete");
}

} // namespace pilo::banner
