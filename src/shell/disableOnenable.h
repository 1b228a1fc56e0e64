#pragma once

#include "platform/LiveObject.h"
#include "platform/Node.h"
#include "platform/TaskScope.h"

namespace dd {

class Runtime;

// Hides its node 3 seconds after each time it is shown. The wait belongs to the node's showing:
// hiding the node by other means abandons it.
class disableOnenable : public LiveObject {
  public:
    disableOnenable(Runtime& runtime, Node& node);
    ~disableOnenable() override;

    void update(double dt) override;

    static constexpr double kSeconds = 3.0;

  private:
    void shown();

    Runtime& runtime_;
    Node& node_;
    TaskScope wait_;
};

}  // namespace dd
