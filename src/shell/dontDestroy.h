#pragma once

#include "platform/LiveObject.h"

namespace dd {

class Runtime;

// Marks its object, when it first starts, to be kept across screen changes.
class dontDestroy : public LiveObject {
  public:
    dontDestroy(Runtime& runtime, std::string name)
        : LiveObject(std::move(name)), runtime_(runtime) {}

    void start() override;

  private:
    Runtime& runtime_;
};

}  // namespace dd
