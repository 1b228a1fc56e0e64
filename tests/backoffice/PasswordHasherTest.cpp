/*
 * Checks that a stored password hash accepts the exact password it was made from and refuses near
 * misses, and that text which is no usable hash gets a plain false. Hashing goes through an
 * instance that holds the cost, while verify is static and works from the stored string and the
 * candidate alone.
 */
#include "backoffice/core/PasswordHasher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dd::backoffice {
namespace {

TEST(PasswordHasherTest, HashVerifiesOnlyItsOwnPassword) {
    const PasswordHasher hasher(PasswordHasher::minimum());
    const std::string hash = hasher.hash("s3cret pass");
    EXPECT_TRUE(PasswordHasher::verify(hash, "s3cret pass"));
    EXPECT_FALSE(PasswordHasher::verify(hash, "s3cret pas"));
    EXPECT_FALSE(PasswordHasher::verify(hash, "s3cret pass "));
    EXPECT_FALSE(PasswordHasher::verify(hash, ""));
}

TEST(PasswordHasherTest, HashesAreSaltedAndNeverHoldThePassword) {
    const PasswordHasher hasher(PasswordHasher::minimum());
    const std::string first = hasher.hash("1234");
    const std::string second = hasher.hash("1234");
    // Equal passwords give different strings, so a login check has to go through verify, not hash
    // again and compare.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find("1234"), std::string::npos);
    EXPECT_TRUE(first.starts_with("$argon2id$"));
}

TEST(PasswordHasherTest, InteractiveCostHashesVerify) {
    // verify is passed no cost: an encoded Argon2 string carries its own parameters.
    const std::string hash = PasswordHasher().hash("counter");
    EXPECT_TRUE(PasswordHasher::verify(hash, "counter"));
}

TEST(PasswordHasherTest, MalformedStoredHashesNeverVerify) {
    for (const std::string& stored : std::vector<std::string>{
             "", "counter", "$argon2id$v=19$m=8,t=1,p=1$AAAA$AAAA", std::string(500, '$')}) {
        SCOPED_TRACE(stored);
        EXPECT_FALSE(PasswordHasher::verify(stored, "counter"));
    }
}

}  // namespace
}  // namespace dd::backoffice
