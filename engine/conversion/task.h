#pragma once

// A conversion that can stop where its source has no bytes yet and go on once it has: the reading
// loops are coroutines, so that a front end that is handed a text in chunks (a library's caller, a
// browser's stream) can push each chunk in and get back what it converts to, on its own thread,
// with the output byte for byte that of the whole text. A source that always has its bytes (a
// file, memory) never stops them, and RunToEnd runs them as plain calls.

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
namespace akkharin::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace akkharin::coro
#else
// Emscripten's libc++ has them under their older name.
#include <experimental/coroutine>
namespace akkharin::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace akkharin::coro
#endif

#include "akkharin/byte_stream.h"

namespace akkharin {

// A conversion's coroutines as whoever feeds it sees them: where the innermost waits for input,
// and which goes on next once one has ended after a stop. Each is resumed from here, one after
// the other, rather than from within the one before (which WebAssembly, without tail calls, would
// nest).
struct Waiting {
    coro::coroutine_handle<> input;
    coro::coroutine_handle<> next;

    // Goes on from where the conversion waited, until it waits again or has ended.
    void Resume() {
        for (coro::coroutine_handle<> at = std::exchange(input, {}); at;
             at = std::exchange(next, {})) {
            at.resume();
        }
    }
};

template <typename T = void>
class Task;

namespace task_detail {

struct PromiseBase {
    Waiting* waiting = nullptr;       // the whole conversion's, handed down by each await
    coro::coroutine_handle<> parent;  // set once this has stopped under a parent that waits
    std::exception_ptr failure;

    coro::suspend_always initial_suspend() noexcept { return {}; }
    // Ended after a stop: the parent waits, and goes on next.
    struct Ended {
        bool await_ready() noexcept { return false; }
        template <typename P>
        void await_suspend(coro::coroutine_handle<P> self) noexcept {
            if (const coro::coroutine_handle<> waiter = self.promise().parent) {
                self.promise().waiting->next = waiter;
            }
        }
        void await_resume() noexcept {}
    };
    Ended final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { failure = std::current_exception(); }
};

template <typename T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    template <typename V>
    void return_value(V&& given) {
        value.emplace(std::forward<V>(given));
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object();
    void return_void() {}
};

}  // namespace task_detail

// A coroutine that starts when awaited (or run), and owns its frame.
template <typename T>
class [[nodiscard]] Task {
  public:
    using promise_type = task_detail::Promise<T>;
    using Handle = coro::coroutine_handle<promise_type>;

    explicit Task(Handle handle) : m_handle(handle) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&&) = delete;
    ~Task() {
        if (m_handle) {
            m_handle.destroy();
        }
    }

    // Awaited: runs at once, and the parent goes on as soon as it ends; if it stops for input
    // first, the parent stops too, and goes on when it ends.
    bool await_ready() const noexcept { return false; }
    template <typename P>
    bool await_suspend(coro::coroutine_handle<P> parent) {
        m_handle.promise().waiting = parent.promise().waiting;
        m_handle.resume();
        if (m_handle.done()) {
            return false;
        }
        m_handle.promise().parent = parent;
        return true;
    }
    T await_resume() { return Result(); }

    // Starts the outermost coroutine of a conversion, which runs until it waits for input (at
    // waiting.input) or has ended.
    void Start(Waiting& waiting) {
        m_handle.promise().waiting = &waiting;
        m_handle.resume();
    }
    bool done() const { return m_handle.done(); }
    // What it returned, or what it threw, thrown again.
    T Result() {
        promise_type& promise = m_handle.promise();
        if (promise.failure) {
            std::rethrow_exception(promise.failure);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*promise.value);
        }
    }

  private:
    Handle m_handle;
};

namespace task_detail {

template <typename T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(Task<T>::Handle::from_promise(*this));
}

inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(Task<void>::Handle::from_promise(*this));
}

}  // namespace task_detail

// Awaited after a source has read kNotYet: the conversion stops until it is fed.
struct MoreInput {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    void await_suspend(coro::coroutine_handle<P> self) const noexcept {
        self.promise().waiting->input = self;
    }
    void await_resume() const noexcept {}
};

// Runs a conversion from a source that never answers kNotYet to its end, and returns its result.
template <typename T>
T RunToEnd(Task<T> task) {
    Waiting waiting;
    task.Start(waiting);
    if (!task.done()) {
        throw std::logic_error("a conversion waited for input that its source always has");
    }
    return task.Result();
}

}  // namespace akkharin
