#pragma once

#include <string>

namespace dd {

// Shows a document with whichever viewer the system has for its type. How that happens is the
// platform's: the Android view intent, or the desktop's default application.
class FileOpener {
  public:
    virtual ~FileOpener() = default;
    virtual void OpenFile(const std::string& url, const std::string& dataType) = 0;
};

}  // namespace dd
