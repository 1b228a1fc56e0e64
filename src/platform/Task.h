#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace dd {

template <typename T = void>
class Task;

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    bool finished = false;
    // Set by Task::start(): the task runs on by itself, and whoever awaits it later only waits.
    bool started = false;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
            auto& promise = handle.promise();
            promise.finished = true;
            if (promise.continuation) return promise.continuation;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <typename T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

}  // namespace detail

// A suspendable piece of work on the UI thread: a lazily started C++20 coroutine that owns its
// frame. Destroying a Task destroys its frame and with it every wait it is suspended in (the
// waits unregister themselves), which is how a closed screen abandons its pending calls.
// Starting top-level tasks and reporting their failures is TaskScope's business.
template <typename T>
class [[nodiscard]] Task {
  public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool finished() const { return handle_ && handle_.promise().finished; }
    std::exception_ptr exception() const { return handle_ ? handle_.promise().exception : nullptr; }
    // Runs the task until its first suspension. A started task may still be awaited (once):
    // the awaiting task then waits for its end instead of running it, so work can be done while
    // the started task waits (on a reply, say).
    void start() {
        if (!handle_ || handle_.done() || handle_.promise().started) return;
        handle_.promise().started = true;
        handle_.resume();
    }

    auto operator co_await() && noexcept {
        struct Awaiter {
            Handle child;
            bool await_ready() const noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
                child.promise().continuation = parent;
                if (child.promise().started) return std::noop_coroutine();
                return child;
            }
            T await_resume() {
                auto& promise = child.promise();
                if (promise.exception) std::rethrow_exception(promise.exception);
                if constexpr (!std::is_void_v<T>) return std::move(*promise.value);
            }
        };
        return Awaiter{handle_};
    }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace dd
