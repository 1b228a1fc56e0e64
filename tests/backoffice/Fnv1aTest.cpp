#include "backoffice/core/Fnv1a.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace dd::backoffice {
namespace {

// Lock keys and the checks of ticket numbers already issued are these values: a change to the
// hash would split the locks of back offices of two builds and refuse every number issued
// before it.
TEST(Fnv1aTest, GivesTheKnownValuesOfEachWidth) {
    struct Case32 {
        std::string_view text;
        std::uint32_t hash;
    };
    const Case32 cases32[] = {
        {"", 0x811c9dc5u},
        {"a", 0xe40c292cu},
        {"foobar", 0xbf9cf968u},
        // A retailer's lock key on PostgreSQL.
        {"1001", 597150807u},
    };
    for (const auto& c : cases32) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fnv1a<std::uint32_t>(c.text), c.hash);
    }
    struct Case64 {
        std::string_view text;
        std::uint64_t hash;
    };
    const Case64 cases64[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
        // The shift of a ticket number's check for game card16 and retailer 1001.
        {"card16\xff"
         "1001\xff",
         0xeb02e95332d13034ull},
    };
    for (const auto& c : cases64) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fnv1a<std::uint64_t>(c.text), c.hash);
    }
    EXPECT_EQ(fnv1a("bar", fnv1a<std::uint64_t>("foo")), fnv1a<std::uint64_t>("foobar"));
    EXPECT_EQ(fnv1a("bar", fnv1a<std::uint32_t>("foo")), fnv1a<std::uint32_t>("foobar"));
}

}  // namespace
}  // namespace dd::backoffice
