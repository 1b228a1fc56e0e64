#pragma once

#include <string>

#include "documents/FileOpener.h"

namespace dd {

class ProcessLauncher;

// Opens a document with the desktop's default application for it (xdg-open, or the command a
// setting names), started without a shell. A failure to start is logged; the screen carries on.
class DesktopFileOpener : public FileOpener {
  public:
    DesktopFileOpener(ProcessLauncher& processes, std::string command = "xdg-open")
        : processes_(processes), command_(std::move(command)) {}

    void OpenFile(const std::string& url, const std::string& dataType) override;

  private:
    ProcessLauncher& processes_;
    std::string command_;
};

}  // namespace dd
