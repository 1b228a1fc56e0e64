#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dd::backoffice {

// Turns passwords into salted, slow, self-describing hash strings and checks passwords against
// them; where the hashes are kept is the storage's business. At most a few hashes run at once
// in the process (each holds its cost's memory); callers beyond wait their turn.
class PasswordHasher {
  public:
    struct Cost {
        unsigned long long opsLimit;
        std::size_t memLimit;
    };
    // The cost for sign-in: slow enough to make guessing from a stolen table expensive.
    static Cost interactive();
    // The cheapest cost the library allows; for tests, which hash many passwords.
    static Cost minimum();

    explicit PasswordHasher(Cost cost = interactive());

    // Throws std::runtime_error when the library cannot get the memory it needs.
    std::string hash(std::string_view password) const;
    // The cost is read from the hash itself, so hashes of any cost verify.
    static bool verify(std::string_view storedHash, std::string_view password);

  private:
    Cost cost_;
};

}  // namespace dd::backoffice
