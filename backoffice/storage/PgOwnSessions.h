#pragma once

#include <mutex>
#include <unordered_set>

namespace dd::backoffice {

// The server processes behind this process's own connections to a PostgreSQL database, so
// that the commit watch can tell their announcements (whose changes their connections have
// told the read caches at commit) from other processes'. A connection is known from when it
// connects until just before it closes, so a process id here is never another's.
class PgOwnSessions {
  public:
    void add(int pid) {
        std::lock_guard lock(mutex_);
        pids_.insert(pid);
    }
    void remove(int pid) {
        std::lock_guard lock(mutex_);
        pids_.erase(pid);
    }
    bool contains(int pid) const {
        std::lock_guard lock(mutex_);
        return pids_.contains(pid);
    }

  private:
    mutable std::mutex mutex_;
    std::unordered_set<int> pids_;
};

}  // namespace dd::backoffice
