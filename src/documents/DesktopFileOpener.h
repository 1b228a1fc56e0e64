#pragma once

#include <map>
#include <string>

#include "documents/FileOpener.h"
#include "platform/ProcessLauncher.h"

namespace dd {

// Opens a document with the desktop's default application for it (xdg-open, or the command a
// setting names), started without a shell. A command that cannot start, or that ends in failure
// (xdg-open finds no viewer for the type), is logged and becomes the opener's last failure; the
// screen carries on.
class DesktopFileOpener : public FileOpener {
  public:
    DesktopFileOpener(ProcessLauncher& processes, std::string command = "xdg-open")
        : processes_(processes), command_(std::move(command)) {}

    void OpenFile(const std::string& url, const std::string& dataType) override;

    // Takes the end of a program the launcher reports: false when it was not a viewer
    // started here.
    bool ended(ProcessId id, const ProcessResult& result);

    static constexpr const char* kNotShown = "No viewer opened the document: ";

  private:
    void notShown(const std::string& why, const std::string& url, bool latest);

    ProcessLauncher& processes_;
    std::string command_;
    // The viewers still running, by the document each was started for.
    std::map<ProcessId, std::string> running_;
    ProcessId latest_ = 0;
};

}  // namespace dd
