/*
 * Puts a row under the pause panel's buttons that joins a picture of the key bound to Pause with
 * the words for resuming, in Korean or English.
 */
#include "play/pause_key_hint.h"

#include "common/desktop_settings.h"
#include "common/key_caps.h"
#include "common/screen.h"
#include "engine/resources/settings_store.h"

namespace pilo {

void addPauseKeyHint(Screen& screen, Node* popup)
{
    if (!popup) {
        return;
    }
    // Loaded at each call, so the key cap follows a changed binding.
    const auto settings = DesktopSettings::load(SettingsStore::instance());
    const bool korean = Screen::getLocale() == 1;
    auto words =
        Sprite::create(screen.addImageSuffix(korean ? "hint_resume_kr.png" : "hint_resume_en.png"));
    // The pictures' clear margins part them.
    auto row = pictureRow({keyCap(screen, settings.keyFor(KeyAction::Pause)), words}, 0);
    row->setPosition(screen.base(160, 128));
    popup->addChild(row, 20);
}

} // namespace pilo
