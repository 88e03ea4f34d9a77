#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>

namespace velmora {

template <typename T>
class Task;

namespace detail {

// What both kinds of task promise share: the awaiting coroutine to resume at the end.
struct TaskPromiseBase {
  std::coroutine_handle<> continuation = std::noop_coroutine();
  std::exception_ptr error;

  std::suspend_always initial_suspend() noexcept { return {}; }
  auto final_suspend() noexcept {
    struct ResumeAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> finished) noexcept {
        (void)finished;
        return continuation;
      }
      void await_resume() noexcept {}
      std::coroutine_handle<> continuation;
    };
    return ResumeAwaiter{continuation};
  }
  void unhandled_exception() noexcept { error = std::current_exception(); }
  void rethrowIfFailed() const {
    if (error) {
      std::rethrow_exception(error);
    }
  }
};

template <typename T>
struct TaskPromise : TaskPromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <typename U>
  void return_value(U&& result) {
    value.emplace(std::forward<U>(result));
  }
  T take() {
    rethrowIfFailed();
    return std::move(*value);
  }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void take() const { rethrowIfFailed(); }
};

}  // namespace detail

// An asynchronous operation written as a C++20 coroutine. It starts when awaited (or handed to
// `spawn`) and resumes its awaiter where it ends, on whatever thread finished it: operations of the
// main run loop resume there because every awaitable they use completes on the main run loop.
template <typename T = void>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { destroy(); }

  auto operator co_await() && noexcept {
    struct Awaiter {
      std::coroutine_handle<promise_type> task;
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        task.promise().continuation = awaiting;
        return task;
      }
      T await_resume() { return task.promise().take(); }
    };
    return Awaiter{handle_};
  }

 private:
  friend promise_type;
  explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  void destroy() {
    if (handle_) {
      handle_.destroy();
    }
  }

  std::coroutine_handle<promise_type> handle_;
};

namespace detail {

template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

// A coroutine that nobody awaits: it runs at once and frees itself when it ends.
struct Detached {
  struct promise_type {
    Detached get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
};

template <typename T>
Detached runDetached(Task<T> task, std::function<void(T)> then) {
  T result = co_await std::move(task);
  if (then) {
    then(std::move(result));
  }
}

inline Detached runDetached(Task<void> task, std::function<void()> then) {
  co_await std::move(task);
  if (then) {
    then();
  }
}

// Runs a task for `OwnedTasks`: it waits to be started, and at its end takes itself off its
// owner's list before its frame is freed.
struct Owned {
  using List = std::list<std::coroutine_handle<>>;
  struct promise_type {
    List* running = nullptr;
    List::iterator entry;
    Owned get_return_object() noexcept {
      return Owned{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept {
      running->erase(entry);
      return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

inline Owned runOwned(Task<void> task) {
  co_await std::move(task);
}

}  // namespace detail

// Starts a task that nobody awaits, on the calling thread up to its first suspension. `then` runs
// with its result where it ends. The task's frame is freed when it ends.
template <typename T>
void spawn(Task<T> task, std::function<void(T)> then = {}) {
  detail::runDetached(std::move(task), std::move(then));
}

inline void spawn(Task<void> task, std::function<void()> then = {}) {
  detail::runDetached(std::move(task), std::move(then));
}

// Tasks that nobody awaits, kept by an object as a member: each frees its frame when it ends, and
// those still waiting when the owner goes go with it, what is left of them never run, as the end
// of the process ends them. A task that waits for what will not come (a window that stays open)
// is otherwise never freed. Main thread only.
class OwnedTasks {
 public:
  OwnedTasks() = default;
  OwnedTasks(const OwnedTasks&) = delete;
  OwnedTasks& operator=(const OwnedTasks&) = delete;
  ~OwnedTasks() {
    while (!running_.empty()) {
      const std::coroutine_handle<> waiting = running_.front();
      running_.pop_front();
      waiting.destroy();
    }
  }

  // Starts the task on the calling thread, up to its first suspension.
  void spawn(Task<void> task) {
    const auto owned = detail::runOwned(std::move(task)).handle;
    owned.promise().running = &running_;
    owned.promise().entry = running_.insert(running_.end(), owned);
    owned.resume();
  }
  // How many of the tasks have not ended.
  std::size_t waiting() const { return running_.size(); }

 private:
  detail::Owned::List running_;
};

// A task that runs at once, alongside the coroutine that started it, which awaits its end later:
// `StartedTask sending(send()); co_await other(); co_await sending;`. Main thread only.
class StartedTask {
 public:
  explicit StartedTask(Task<void> task) : state_(std::make_shared<State>()) {
    spawn(std::move(task), [state = state_] {
      state->done = true;
      if (state->awaiting) {
        std::exchange(state->awaiting, {}).resume();
      }
    });
  }

  bool await_ready() const noexcept { return state_->done; }
  void await_suspend(std::coroutine_handle<> awaiting) noexcept { state_->awaiting = awaiting; }
  void await_resume() const noexcept {}

 private:
  struct State {
    bool done = false;
    std::coroutine_handle<> awaiting;
  };
  std::shared_ptr<State> state_;
};

}  // namespace velmora
