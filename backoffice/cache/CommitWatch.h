#pragma once

#include <cstdint>
#include <optional>

namespace dd::backoffice {

// Tells whether anything has been committed to the database since an earlier look, by this
// process or by any other sharing the database: what was read at one stamp may be answered
// again from memory only while the stamp has not moved.
class CommitWatch {
  public:
    virtual ~CommitWatch() = default;

    // Changes with every commit; nullopt while the watch cannot tell, and then nothing may be
    // answered from memory.
    virtual std::optional<std::uint64_t> stamp() const = 0;
};

}  // namespace dd::backoffice
