/*
 * Pins which account ids and passwords the rules accept by calling the two checks directly, with
 * lengths at and just past the limits.
 */
#include "backoffice/core/AccountRules.h"

#include <gtest/gtest.h>

#include <string>

namespace dd::backoffice {
namespace {

TEST(AccountRulesTest, IdsAreBoundedAndFreeOfControlCharactersButKeepSpaces) {
    struct Case {
        std::string id;
        bool valid;
    };
    // The literal with the zero byte is split so that \0 does not take the digits after it into
    // one octal escape. Its length, 5, is given because a C string would end after "10".
    const Case cases[] = {
        {"1001", true},
        {" 1001 ", true},
        {"a&b=c d", true},
        {std::string(AccountRules::kMaxIdLength, 'x'), true},
        {std::string(AccountRules::kMaxIdLength + 1, 'x'), false},
        {"", false},
        {"10\t01", false},
        {"1001\n", false},
        {std::string("10\0"
                     "01",
                     5),
         false},
        {"\x7f", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("id '" + c.id + "'");
        EXPECT_EQ(AccountRules::validId(c.id), c.valid);
    }
}

TEST(AccountRulesTest, PasswordsMustBeNonEmptyAndBounded) {
    EXPECT_TRUE(AccountRules::validPassword("p&ss w=rd+"));
    EXPECT_FALSE(AccountRules::validPassword(""));
    EXPECT_FALSE(AccountRules::validPassword("line\nbreak"));
    EXPECT_FALSE(
        AccountRules::validPassword(std::string(AccountRules::kMaxPasswordLength + 1, 'p')));
}

}  // namespace
}  // namespace dd::backoffice
