#pragma once
// Routines: C++20 coroutines that wait across frames. A function returning Routine may
// co_await the waits below or another Routine; a RoutineScheduler runs it. Starting a routine
// runs it synchronously up to its first wait; the scheduler resumes it from then on.
//
//   Routine Blink(Image& img) {
//       for (;;) { img.SetColor(Color::White()); co_await WaitSeconds(0.5); ... }
//   }
//
// A coroutine lambda keeps its captures in the lambda object, not in the routine: once a
// temporary lambda is gone they dangle. Pass what a routine needs as parameters (they are
// copied into the routine), or keep the lambda alive as long as the routine runs.
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class RoutineScheduler;

namespace detail {
struct RoutineTask;
// Base of every wait a routine may co_await; anything else is refused at compile time so a
// foreign awaitable cannot leave a routine suspended where the scheduler cannot see it.
struct RoutineAwaitable {};
} // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;
    struct ChildAwaiter;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        // Hands control back to the routine that awaited this one, if any.
        std::coroutine_handle<> await_suspend(Handle self) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineTask* Task = nullptr; // set when a scheduler (or an awaiting routine) takes it
        Handle Parent;                       // the routine awaiting this one
        std::exception_ptr Error;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { Error = std::current_exception(); }

        template <typename A>
            requires std::derived_from<std::remove_cvref_t<A>, detail::RoutineAwaitable>
        std::remove_cvref_t<A> await_transform(A&& wait) {
            return std::forward<A>(wait);
        }
        // Awaiting a routine takes it over: it runs to its end before the caller continues.
        ChildAwaiter await_transform(Routine&& child) noexcept;
        ChildAwaiter await_transform(Routine& child) noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() noexcept { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle h) : _handle(h) {}
    void Reset() noexcept {
        if (_handle) std::exchange(_handle, {}).destroy();
    }
    Handle _handle;
};

struct Routine::ChildAwaiter {
    Routine Child;
    bool await_ready() const noexcept { return !Child._handle || Child._handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume(); // rethrows what the child threw
};

inline Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) noexcept {
    return ChildAwaiter{std::move(child)};
}
inline Routine::ChildAwaiter Routine::promise_type::await_transform(Routine& child) noexcept {
    return ChildAwaiter{std::move(child)};
}

// --- waits -------------------------------------------------------------------------------
// Timed, frame and condition waits are first checked by the Update of the frame after the one
// they began in, so none ends in the frame that started it (a zero-second wait lasts one
// frame). Code that runs after RunEndOfFrame (input, node updates) belongs to the next frame.

// Game seconds: follows the time scale (with scale 0 it does not end).
struct WaitSeconds : detail::RoutineAwaitable {
    explicit WaitSeconds(double seconds) : Seconds(seconds) {}
    double Seconds;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Real seconds: ignores the time scale.
struct WaitRealSeconds : detail::RoutineAwaitable {
    explicit WaitRealSeconds(double seconds) : Seconds(seconds) {}
    double Seconds;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the n-th following frame's update; 0 goes on at once.
struct WaitFrames : detail::RoutineAwaitable {
    explicit WaitFrames(int64_t frames) : Frames(frames) {}
    int64_t Frames;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after update and late update.
struct WaitEndOfFrame : detail::RoutineAwaitable {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Goes on once the condition holds; checked now and then once per frame's update.
struct WaitUntil : detail::RoutineAwaitable {
    explicit WaitUntil(std::function<bool()> condition) : Condition(std::move(condition)) {}
    std::function<bool()> Condition;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Goes on once the condition stops holding.
struct WaitWhile : detail::RoutineAwaitable {
    explicit WaitWhile(std::function<bool()> condition) : Condition(std::move(condition)) {}
    std::function<bool()> Condition;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

namespace detail {

enum class RoutineWaitKind : uint8_t { None, GameSeconds, RealSeconds, Frames, EndOfFrame, Condition };

// One started routine as the scheduler sees it: the frame it owns, the innermost frame to
// resume (a nested routine's) and what that frame waits for.
struct RoutineTask {
    RoutineScheduler* Scheduler = nullptr;
    Routine::Handle Root;                 // owned; destroyed when the routine ends or stops
    std::coroutine_handle<> Leaf;         // the frame that resumes next
    RoutineWaitKind Kind = RoutineWaitKind::None;
    double Seconds = 0;
    int64_t Frames = 0;
    std::function<bool()> Condition;
    bool ResumeWhen = true;               // resume once Condition() returns this
    uint64_t WaitPass = 0;                // scheduler pass in which the wait began
    uint64_t WaitFrame = 0;               // scheduler frame in which the wait began
    std::weak_ptr<void> Owner;
    bool HasOwner = false;
    bool Running = false;                 // its code (or its condition) is on the stack now
    bool StopRequested = false;
    bool Finished = false;

    RoutineTask() = default;
    RoutineTask(const RoutineTask&) = delete;
    RoutineTask& operator=(const RoutineTask&) = delete;
    ~RoutineTask() {
        if (Root) std::exchange(Root, {}).destroy();
    }
};

} // namespace detail
} // namespace engine
