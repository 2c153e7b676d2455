/*
 * Tells by dynamic_cast which kind of screen it was given and uses that kind's own way back; both
 * functions test the same four types, so a type added to one belongs in the other too.
 */
#include "host/back_to_menu.h"

#include "common/back_target.h"
#include "common/screen.h"
#include "screens/help_screen.h"
#include "screens/options_screen.h"
#include "screens/stage_select.h"

namespace pilo {

bool backReturnsToMenu(Screen* screen)
{
    return dynamic_cast<BackTarget*>(screen) || dynamic_cast<StageSelect*>(screen) ||
           dynamic_cast<OptionsScreen*>(screen) || dynamic_cast<Help*>(screen);
}

bool returnToMenu(Screen* screen)
{
    // A null screen fails each cast and so ends in the false below.
    if (auto* back = dynamic_cast<BackTarget*>(screen)) {
        back->goBack();
    } else if (auto* stages = dynamic_cast<StageSelect*>(screen)) {
        stages->moveToMenuScene();
    } else if (auto* options = dynamic_cast<OptionsScreen*>(screen)) {
        options->moveToMenuScene();
    } else if (auto* help = dynamic_cast<Help*>(screen)) {
        help->moveToMenuScene();
    } else {
        return false;
    }
    return true;
}

} // namespace pilo
