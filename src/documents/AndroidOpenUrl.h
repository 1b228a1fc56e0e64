#pragma once

#include <string>

#include "documents/AndroidBridge.h"
#include "documents/FileOpener.h"

namespace dd {

// Hands a file of the private storage to the Android app that views its type, with a temporary
// right to read it: a content URI from the file provider on SDK 24 and later, a file URI before.
// Failures are not caught here; they reach the caller.
class AndroidOpenUrl : public FileOpener {
  public:
    explicit AndroidOpenUrl(AndroidBridge& bridge) : bridge_(bridge) {}

    void OpenFile(const std::string& url, const std::string& dataType) override {
        OpenFile(bridge_, url, dataType);
    }
    static void OpenFile(AndroidBridge& bridge, const std::string& url,
                         const std::string& dataType);

    static constexpr const char* kProviderSuffix = ".fileprovider";

  private:
    AndroidBridge& bridge_;
};

}  // namespace dd
