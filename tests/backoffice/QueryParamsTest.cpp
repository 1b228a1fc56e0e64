/*
 * Pins down how query text becomes names and values: how it is split, how escapes and plus signs
 * decode, and which of two equal names wins. parse yields nothing when an escape is malformed;
 * otherwise its result is asked by name through find or value.
 */
#include "backoffice/http/QueryParams.h"

#include <gtest/gtest.h>

namespace dd::backoffice {
namespace {

using Plus = QueryParams::Plus;

TEST(QueryParamsTest, DecodesValuesAsTheTerminalEncodesThem) {
    struct Case {
        const char* text;
        Plus plus;
        const char* name;
        std::optional<std::string> expected;
    };
    // Splitting comes before decoding, so an escaped separator stays data: a%3D1=2 is the name a=1
    // with value 2, while a=b=c splits at the first = and leaves b=c.
    const Case cases[] = {
        {"username=1001", Plus::Literal, "username", "1001"},
        {"username=a%26b%3Dc%20d", Plus::Literal, "username", "a&b=c d"},
        {"username=%201001%20", Plus::Literal, "username", " 1001 "},
        {"password=x+y", Plus::Literal, "password", "x+y"},
        {"password=x+y", Plus::Space, "password", "x y"},
        {"password=x%2By", Plus::Space, "password", "x+y"},
        {"name=%C3%A9t%c3%a9", Plus::Literal, "name", "\xC3\xA9t\xC3\xA9"},
        {"a=b=c", Plus::Literal, "a", "b=c"},
        {"flag", Plus::Literal, "flag", ""},
        {"a=&b=2", Plus::Literal, "a", ""},
        {"&&a=1&&", Plus::Literal, "a", "1"},
        {"a=1&a=2", Plus::Literal, "a", "1"},
        {"A=1", Plus::Literal, "a", std::nullopt},
        {"a%3D1=2", Plus::Literal, "a=1", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto params = QueryParams::parse(c.text, c.plus);
        ASSERT_TRUE(params);
        const auto found = params->find(c.name);
        // find keeps a missing name (nullopt) apart from one with an empty value, as in flag or
        // a=.
        EXPECT_EQ(found ? std::optional<std::string>(std::string(*found)) : std::nullopt,
                  c.expected);
    }
}

TEST(QueryParamsTest, MalformedEscapesAreRefused) {
    // One bad escape refuses the whole text, even in a name or after a good pair.
    for (const char* text : {"a=%", "a=%4", "a=%zz", "a=%4g", "%=1", "a=1&b=%G0"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(QueryParams::parse(text, Plus::Literal));
    }
}

TEST(QueryParamsTest, AbsentNameGivesEmptyValue) {
    const auto params = QueryParams::parse("username=1001", Plus::Literal);
    ASSERT_TRUE(params);
    EXPECT_EQ(params->value("password"), "");
    EXPECT_EQ(params->size(), 1u);
}

}  // namespace
}  // namespace dd::backoffice
