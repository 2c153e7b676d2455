#pragma once

#include "host/desktop_host_services.h"

namespace pilo::web {

// Host services of the page: the desktop program's (no advertisement, the local best
// scores, the keyboard's screens), but a promotion link opens in a new tab.
class WebHostServices : public DesktopHostServices {
public:
    void funcType(const std::string& type, const std::string& value) override;
};

} // namespace pilo::web
