#pragma once

#include <list>

#include "platform/Task.h"

namespace dd {

// Owns the top-level tasks of one screen (or of the whole process): starts them, drops them when
// they finish, logs the failure of a task that ends by an exception, and abandons every pending
// task when it is destroyed. What the tasks wait for is the Runtime's business.
class TaskScope {
  public:
    TaskScope() = default;
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;
    ~TaskScope();

    void spawn(Task<> task);
    // Drops finished tasks; the runtime calls it once a frame.
    void sweep();
    std::size_t pending() const { return tasks_.size(); }
    void clear();

  private:
    std::list<Task<>> tasks_;
};

}  // namespace dd
