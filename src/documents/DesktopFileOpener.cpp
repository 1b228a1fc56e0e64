#include "documents/DesktopFileOpener.h"

#include "platform/Log.h"
#include "platform/ProcessLauncher.h"

namespace dd {

void DesktopFileOpener::OpenFile(const std::string& url, const std::string& /*dataType*/) {
    std::string error;
    if (!processes_.start({command_, url}, &error)) Log::write("Error" + error);
}

}  // namespace dd
