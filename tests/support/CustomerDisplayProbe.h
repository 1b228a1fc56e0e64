#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "shell/CustomerDisplay.h"

namespace dd::test {

// The customer display over a test's runtime; called with a path, it gives that node of the
// display's tree (a missing one fails the test and reads as an empty group).
class CustomerDisplayProbe {
  public:
    CustomerDisplayProbe(Runtime& runtime, const AppState& state) : display(runtime, state) {}

    const Node& operator()(std::string_view path) const {
        const Node* node = display.root().find(path);
        EXPECT_NE(node, nullptr) << path;
        static const Node kNone(NodeKind::Group, "none");
        return node ? *node : kNone;
    }

    CustomerDisplay display;
};

}  // namespace dd::test
