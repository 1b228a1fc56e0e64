/*
 * Starts the viewer command as a child process and matches its later end to the document by
 * process id. OpenFile enters each id in running_ and ended takes it out. Only the newest request
 * may set the last failure; an older viewer's failure is just logged.
 */
#include "documents/DesktopFileOpener.h"

#include "platform/Log.h"

namespace dd {

void DesktopFileOpener::OpenFile(const std::string& url, const std::string& /*dataType*/) {
    opening();
    std::string error;
    const auto id = processes_.start({command_, url}, &error);
    if (!id) {
        // No viewer belongs to this request, so one started earlier must stop counting as the
        // latest.
        latest_ = 0;
        notShown(error, url, true);
        return;
    }
    latest_ = *id;
    running_[*id] = url;
}

bool DesktopFileOpener::ended(ProcessId id, const ProcessResult& result) {
    const auto found = running_.find(id);
    if (found == running_.end()) return false;
    // Copied because erase destroys the map entry that holds it.
    const std::string url = found->second;
    running_.erase(found);
    if (!result.error.empty()) {
        notShown(command_ + " " + result.error, url, id == latest_);
    } else if (result.exitCode != 0) {
        notShown(command_ + " exited with status " + std::to_string(result.exitCode), url,
                 id == latest_);
    }
    return true;
}

void DesktopFileOpener::notShown(const std::string& why, const std::string& url, bool latest) {
    Log::write(kNotShown + why + " (" + url + ")");
    // A document asked for since is what the screens speak of.
    if (latest) failed(kNotShown + why);
}

}  // namespace dd
