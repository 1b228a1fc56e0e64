#pragma once

#include <cstddef>
#include <string>

namespace dd {

// Shows a document with whichever viewer the system has for its type. How that happens is the
// platform's: the Android view intent, or the desktop's default application. An opener that
// learns that no viewer showed the document says so through lastFailure(), for the screens.
class FileOpener {
  public:
    virtual ~FileOpener() = default;
    virtual void OpenFile(const std::string& url, const std::string& dataType) = 0;

    // Why the document asked for last was not shown, once that is known: empty while it is
    // shown or on its way, and before any was asked for.
    const std::string& lastFailure() const { return lastFailure_; }
    // How many documents were not shown so far: a screen tells a new failure from an old one.
    std::size_t failures() const { return failures_; }

  protected:
    void opening() { lastFailure_.clear(); }
    void failed(std::string why) {
        lastFailure_ = std::move(why);
        ++failures_;
    }

  private:
    std::string lastFailure_;
    std::size_t failures_ = 0;
};

}  // namespace dd
