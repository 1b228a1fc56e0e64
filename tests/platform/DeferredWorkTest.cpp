#include "platform/DeferredWork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeHttpClient.h"

namespace dd {
namespace {

// Work waits for its holder, then for one more frame, in the order it was queued; what still
// waits runs when the queue goes away.
TEST(DeferredWorkTest, RunsTheFrameAfterItsHolderLetGoInOrderAndWhatIsLeftAtTheEnd) {
    test::FakeHttpClient http;
    Runtime runtime(http);
    std::vector<std::string> ran;
    auto first = std::make_shared<const bool>(true);
    auto second = std::make_shared<const bool>(true);
    auto third = std::make_shared<const bool>(true);
    {
        DeferredWork deferred(runtime);
        deferred.afterRelease(first, [&] { ran.push_back("first"); });
        deferred.afterRelease(second, [&] { ran.push_back("second"); });
        deferred.afterRelease(third, [&] { ran.push_back("third"); });
        second.reset();
        runtime.tick(0.016);
        EXPECT_TRUE(ran.empty()) << "the second waits for the first";
        first.reset();
        runtime.tick(0.016);
        EXPECT_TRUE(ran.empty()) << "released in this frame: it runs in the next";
        runtime.tick(0.016);
        EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
        runtime.tick(0.016);
        EXPECT_EQ(ran.size(), 2u);
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
}

}  // namespace
}  // namespace dd
