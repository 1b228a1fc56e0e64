/*
 * Returns the version text fixed at build time by a macro.
 */
#include "backoffice/app/BackOfficeSettings.h"

namespace dd::backoffice {

std::string BackOfficeSettings::defaultAppVersion() {
    return DRAWDESK_TERMINAL_VERSION;
}

}  // namespace dd::backoffice
