#include "host/back_to_menu.h"

#include "common/back_target.h"
#include "common/common.h"
#include "screens/help_screen.h"
#include "screens/options_screen.h"
#include "screens/stage_select.h"

namespace pilo {

bool backReturnsToMenu(Common* screen)
{
    return dynamic_cast<BackTarget*>(screen) || dynamic_cast<GameAction*>(screen) ||
           dynamic_cast<Option*>(screen) || dynamic_cast<Help*>(screen);
}

bool returnToMenu(Common* screen)
{
    if (auto* back = dynamic_cast<BackTarget*>(screen)) {
        back->goBack();
    } else if (auto* stages = dynamic_cast<GameAction*>(screen)) {
        stages->moveToMenuScene();
    } else if (auto* options = dynamic_cast<Option*>(screen)) {
        options->moveToMenuScene();
    } else if (auto* help = dynamic_cast<Help*>(screen)) {
        help->moveToMenuScene();
    } else {
        return false;
    }
    return true;
}

} // namespace pilo
