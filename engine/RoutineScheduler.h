#pragma once
// Runs routines across frames. The frame loop calls Update once per frame (after the node
// updates) and RunEndOfFrame after late update. A routine bound to an owner token is destroyed,
// without being resumed, once the token expires.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Clock.h"
#include "engine/Routine.h"

namespace engine {

class Node;

// Refers to a started routine. Copies refer to the same routine; it is safe to keep one after
// the routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    // Ends the routine without resuming it. Called from inside the routine itself it takes
    // effect at the routine's next wait (the routine does not get past it).
    void Stop();
    bool IsRunning() const;

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> task) : _task(std::move(task)) {}
    std::weak_ptr<detail::RoutineTask> _task;
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine now up to its first wait. An owner that has already expired starts
    // nothing. A routine started during Update is resumed from the next frame's Update on.
    RoutineHandle Start(Routine routine, std::weak_ptr<void> owner = {});
    void Update(const FrameTime& time);
    // Resumes the routines waiting for the end of this frame.
    void RunEndOfFrame();
    void StopAll();
    // Routines still running.
    size_t Count() const;

    // The scheduler of the running game (tests set their own).
    static RoutineScheduler* Current();
    static void SetCurrent(RoutineScheduler* scheduler);

private:
    friend class RoutineHandle;
    using TaskPtr = std::shared_ptr<detail::RoutineTask>;

    void Resume(const TaskPtr& task);
    bool IsDue(const TaskPtr& task, const FrameTime& time);
    void Stop(const TaskPtr& task);
    void Finish(detail::RoutineTask& task);
    void Compact();

    std::vector<TaskPtr> _tasks;
    uint64_t _pass = 0;           // bumped by every Update and RunEndOfFrame
    uint64_t _frame = 0;          // bumped by every Update
    bool _betweenFrames = false;  // after RunEndOfFrame: code running now belongs to the next frame
    int _depth = 0;               // > 0 while a pass walks _tasks
};

// Starts a routine on the current scheduler, bound to the node's lifetime.
RoutineHandle StartRoutine(Node& owner, Routine routine);

} // namespace engine
