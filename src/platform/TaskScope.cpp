#include "platform/TaskScope.h"

#include <string>

#include "platform/Log.h"

namespace dd {
namespace {

void reportFailure(const Task<>& task) {
    const auto failure = task.exception();
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        Log::error(std::string("ERROR : ") + e.what());
    } catch (...) {
        Log::error("ERROR : unknown exception");
    }
}

}  // namespace

TaskScope::~TaskScope() {
    clear();
}

void TaskScope::spawn(Task<> task) {
    if (!task.valid()) return;
    // The task may spawn others while it runs, so keep its own position in the list.
    const auto stored = tasks_.insert(tasks_.end(), std::move(task));
    stored->start();
    if (stored->finished()) {
        reportFailure(*stored);
        tasks_.erase(stored);
    }
}

void TaskScope::sweep() {
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        if (it->finished()) {
            reportFailure(*it);
            it = tasks_.erase(it);
        } else {
            ++it;
        }
    }
}

void TaskScope::clear() {
    // Destroying a frame may run destructors that touch the scope; move the list out first.
    auto abandoned = std::move(tasks_);
    tasks_.clear();
    abandoned.clear();
}

}  // namespace dd
