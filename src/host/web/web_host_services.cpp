/*
 * Opens the "openURL" values that isOpenableUrl() accepts in a new tab, logs and drops the rest,
 * and leaves every other type to DesktopHostServices.
 */
#include "host/web/web_host_services.h"

#include "engine/log.h"
#include "host/web/web_page.h"

namespace pilo::web {

void WebHostServices::funcType(const std::string& type, const std::string& value)
{
    if (type != "openURL") {
        DesktopHostServices::funcType(type, value);
        return;
    }
    if (!isOpenableUrl(value)) {
        PILO_LOGE("web", "not opening \"%s\": only http and https addresses are opened",
                  value.c_str());
        return;
    }
    openInNewTab(value);
}

} // namespace pilo::web
