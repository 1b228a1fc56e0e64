#include "backoffice/http/AccessLog.h"

#include <gtest/gtest.h>

#include <sstream>

namespace dd::backoffice {
namespace {

// A database that fails every request must not flood the log: the cause is written once, and
// how often it repeated when something else is written.
TEST(AccessLogTest, ARepeatedProblemIsWrittenOnceWithItsCountLater) {
    std::ostringstream out;
    AccessLog log(out);
    log.problem("database is locked");
    for (int i = 0; i < 500; ++i) log.problem("database is locked");
    EXPECT_EQ(out.str(), "error: database is locked\n");
    log.problem("disk full");
    log.problem("database is locked");
    EXPECT_EQ(out.str(),
              "error: database is locked\n"
              "error: the error before repeated 500 more times\n"
              "error: disk full\n"
              "error: database is locked\n");
}

}  // namespace
}  // namespace dd::backoffice
