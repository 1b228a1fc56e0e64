#pragma once

namespace dd::backoffice {

// Watches the database for commits by other processes (another back office, a management
// command) and tells the storage's ChangeClock of them: what it cannot read the changes of
// changes everything. This process's own commits tell the clock themselves.
class CommitWatch {
  public:
    virtual ~CommitWatch() = default;

    // Tells the clock of every commit of others seen so far; false while the watch cannot
    // tell, and then nothing may be answered from memory.
    virtual bool catchUp() = 0;
};

}  // namespace dd::backoffice
