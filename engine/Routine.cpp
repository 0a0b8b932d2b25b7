#include "engine/Routine.h"

namespace engine {
namespace {

using detail::RoutineTask;
using detail::RoutineWaitKind;

bool Stopping(const RoutineTask* task) { return task && task->StopRequested; }

// Records what the frame h waits for. Returns false when there is nothing to wait for.
bool Park(Routine::Handle h, RoutineWaitKind kind) {
    RoutineTask* task = h.promise().Task;
    if (!task) return true; // not run by a scheduler: stays suspended until destroyed
    task->Leaf = h;
    task->Kind = kind;
    return true;
}

bool ParkCondition(Routine::Handle h, std::function<bool()>& condition, bool resumeWhen) {
    RoutineTask* task = h.promise().Task;
    if (!Stopping(task) && (!condition || condition() == resumeWhen)) return false;
    if (!task) return true;
    task->Leaf = h;
    task->Kind = RoutineWaitKind::Condition;
    task->Condition = std::move(condition);
    task->ResumeWhen = resumeWhen;
    return true;
}

} // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& p = self.promise();
    // A stopped routine does not hand back to its caller: the scheduler destroys them both.
    if (p.Parent && !Stopping(p.Task)) return p.Parent;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    RoutineTask* task = parent.promise().Task;
    if (task) task->Leaf = parent;
    if (Stopping(task)) return std::noop_coroutine();
    promise_type& child = Child._handle.promise();
    child.Task = task;
    child.Parent = parent;
    return Child._handle; // runs the child now, up to its first wait
}

void Routine::ChildAwaiter::await_resume() {
    if (Child._handle && Child._handle.promise().Error) std::rethrow_exception(Child._handle.promise().Error);
}

bool WaitSeconds::await_suspend(Routine::Handle h) noexcept {
    if (!Park(h, RoutineWaitKind::GameSeconds)) return false;
    if (auto* task = h.promise().Task) task->Seconds = Seconds;
    return true;
}

bool WaitRealSeconds::await_suspend(Routine::Handle h) noexcept {
    if (!Park(h, RoutineWaitKind::RealSeconds)) return false;
    if (auto* task = h.promise().Task) task->Seconds = Seconds;
    return true;
}

bool WaitFrames::await_suspend(Routine::Handle h) noexcept {
    if (Frames <= 0 && !Stopping(h.promise().Task)) return false;
    Park(h, RoutineWaitKind::Frames);
    if (auto* task = h.promise().Task) task->Frames = Frames;
    return true;
}

bool WaitEndOfFrame::await_suspend(Routine::Handle h) noexcept { return Park(h, RoutineWaitKind::EndOfFrame); }

bool WaitUntil::await_suspend(Routine::Handle h) { return ParkCondition(h, Condition, true); }

bool WaitWhile::await_suspend(Routine::Handle h) { return ParkCondition(h, Condition, false); }

} // namespace engine
