/*
 * Drives coroutine frames from wait to wait. Start takes over a frame and resumes it to its first
 * wait; Update and RunEndOfFrame then walk the task list and resume the routines whose wait is
 * over, until Finish destroys the frame. User code runs inside these walks and may start or stop
 * routines, so finished tasks stay in the list until Compact removes them at depth zero.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {
namespace {

using detail::RoutineTask;
using detail::RoutineWaitKind;

// Summing frame deltas drifts by a few ulps; a wait this close to its end is over.
constexpr double TimeEpsilon = 1e-6;

RoutineScheduler* g_current = nullptr;

// Comparing ownership tells a token that was never set from one that has expired, since expired()
// is true for both. A routine without an owner must not be taken for one whose owner is gone.
bool HasToken(const std::weak_ptr<void>& token) {
    const std::weak_ptr<void> empty;
    return token.owner_before(empty) || empty.owner_before(token);
}

bool OwnerGone(const RoutineTask& task) { return task.HasOwner && task.Owner.expired(); }

std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

// --- RoutineHandle -----------------------------------------------------------------------

void RoutineHandle::Stop() {
    if (auto task = _task.lock())
        if (task->Scheduler) task->Scheduler->Stop(task);
}

bool RoutineHandle::IsRunning() const {
    auto task = _task.lock();
    return task && !task->Finished && !task->StopRequested && !OwnerGone(*task);
}

// --- RoutineScheduler --------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    ++_depth; // frames destroyed below may stop other routines; keep the list in place
    for (size_t i = 0; i < _tasks.size(); ++i) {
        TaskPtr task = _tasks[i];
        Finish(*task);
        task->Scheduler = nullptr;
    }
    _tasks.clear();
    if (g_current == this) g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::Current() { return g_current; }
void RoutineScheduler::SetCurrent(RoutineScheduler* scheduler) { g_current = scheduler; }

RoutineHandle RoutineScheduler::Start(Routine routine, std::weak_ptr<void> owner) {
    Routine::Handle root = routine.Release();
    if (!root) return {};
    const bool hasOwner = HasToken(owner);
    if (hasOwner && owner.expired()) {
        root.destroy();
        return {};
    }
    auto task = std::make_shared<RoutineTask>();
    task->Scheduler = this;
    task->Root = root;
    task->Leaf = root;
    task->Owner = std::move(owner);
    task->HasOwner = hasOwner;
    // Set before the first resume, because the waits find their task through the promise and
    // record nothing without it.
    root.promise().Task = task.get();
    _tasks.push_back(task);
    Resume(task);
    if (_depth == 0) Compact();
    return RoutineHandle(task);
}

void RoutineScheduler::Resume(const TaskPtr& task) {
    task->Running = true;
    // Cleared before resuming, because the routine records its next wait in these fields while it
    // runs.
    task->Kind = RoutineWaitKind::None;
    task->Condition = nullptr;
    task->Leaf.resume();
    task->Running = false;
    task->WaitPass = _pass;
    // Once RunEndOfFrame is over, the next frame counts as begun. A wait begun after the end of
    // frame 7 is stamped 8, so Update 8 skips it and Update 9 is the first to check it.
    task->WaitFrame = _betweenFrames ? _frame + 1 : _frame;
    if (task->Root.done()) {
        if (auto error = task->Root.promise().Error)
            Log::Error("Routine", "stopped by an exception: " + Describe(error));
        Finish(*task);
    } else if (task->StopRequested) {
        Finish(*task);
    }
}

// Also counts the wait down, so call it at most once per task and Update. With 0.25 seconds left
// and deltas of 0.1 the rest goes 0.15, 0.05, -0.05: due on the third call, and the overshoot is
// not carried into the next wait.
bool RoutineScheduler::IsDue(const TaskPtr& task, const FrameTime& time) {
    switch (task->Kind) {
    case RoutineWaitKind::GameSeconds:
        task->Seconds -= time.GameDelta;
        return task->Seconds <= TimeEpsilon;
    case RoutineWaitKind::RealSeconds:
        task->Seconds -= time.RealDelta;
        return task->Seconds <= TimeEpsilon;
    case RoutineWaitKind::Frames:
        // WaitFrames(1) begun in frame 5 is first checked in frame 6, drops to 0 and is due there.
        return --task->Frames <= 0;
    case RoutineWaitKind::EndOfFrame:
        return false;
    case RoutineWaitKind::Condition: {
        // The condition is user code: it may throw, or stop this very routine.
        bool value = false;
        // Makes a Stop from inside the condition set only the flag; otherwise Finish would clear
        // the std::function while it is being called.
        task->Running = true;
        try {
            value = task->Condition();
        } catch (...) {
            Log::Error("Routine", "wait condition threw: " + Describe(std::current_exception()));
            task->StopRequested = true;
        }
        task->Running = false;
        if (task->StopRequested) {
            Finish(*task);
            return false;
        }
        return value == task->ResumeWhen;
    }
    case RoutineWaitKind::None:
        break;
    }
    return true;
}

void RoutineScheduler::Update(const FrameTime& time) {
    ++_pass;
    ++_frame;
    _betweenFrames = false;
    ++_depth;
    const size_t count = _tasks.size(); // routines started during this pass wait for the next
    for (size_t i = 0; i < count && i < _tasks.size(); ++i) {
        // Holds a shared copy, since resumed code may start routines and make the vector
        // reallocate.
        TaskPtr task = _tasks[i];
        if (task->Finished || task->Running) continue;
        if (OwnerGone(*task)) {
            Finish(*task);
            continue;
        }
        if (task->WaitFrame >= _frame) continue; // began in this frame
        if (!IsDue(task, time) || task->Finished) continue;
        Resume(task);
    }
    if (--_depth == 0) Compact();
}

void RoutineScheduler::RunEndOfFrame() {
    ++_pass;
    ++_depth;
    const size_t count = _tasks.size();
    for (size_t i = 0; i < count && i < _tasks.size(); ++i) {
        TaskPtr task = _tasks[i];
        if (task->Finished || task->Running) continue;
        if (OwnerGone(*task)) {
            Finish(*task);
            continue;
        }
        // A wait begun in this same pass is left for the next frame's end; one begun during this
        // frame's Update carries a lower pass number and is due.
        if (task->Kind == RoutineWaitKind::EndOfFrame && task->WaitPass < _pass) Resume(task);
    }
    _betweenFrames = true;
    if (--_depth == 0) Compact();
}

void RoutineScheduler::Stop(const TaskPtr& task) {
    if (task->Finished) return;
    if (task->Running) {
        task->StopRequested = true; // its frame is on the stack: whoever resumed it finishes it
        return;
    }
    Finish(*task);
}

void RoutineScheduler::StopAll() {
    ++_depth;
    std::vector<TaskPtr> tasks = _tasks;
    for (auto& task : tasks) Stop(task);
    if (--_depth == 0) Compact();
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(_tasks.begin(), _tasks.end(), [](const TaskPtr& t) {
        return !t->Finished && !t->StopRequested && !OwnerGone(*t);
    }));
}

void RoutineScheduler::Finish(RoutineTask& task) {
    if (task.Finished) return;
    task.Finished = true; // first: destructors run below may try to stop it again
    task.Kind = RoutineWaitKind::None;
    task.Condition = nullptr;
    // Destroying the root frame destroys nested routines too: each ChildAwaiter lives in its
    // caller's frame and owns the child.
    if (task.Root) std::exchange(task.Root, {}).destroy();
    task.Leaf = {};
}

void RoutineScheduler::Compact() {
    _tasks.erase(std::remove_if(_tasks.begin(), _tasks.end(), [](const TaskPtr& t) { return t->Finished; }),
                 _tasks.end());
}

RoutineHandle StartRoutine(Node& owner, Routine routine) {
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    assert(scheduler && "StartRoutine needs a current RoutineScheduler");
    // Where assert is compiled out, the routine parameter destroys the unstarted frame and the
    // caller gets an empty handle.
    if (!scheduler) {
        Log::Error("Routine", "no current scheduler; routine not started");
        return {};
    }
    return scheduler->Start(std::move(routine), owner.Lifetime());
}

} // namespace engine
