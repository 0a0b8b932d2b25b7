#pragma once
// The script command `solve`: fills the answer row with the right letters by tapping tiles as
// a player would, one tap a frame. A wrong letter in the row is tapped out first; then, for
// the first empty slot, the first grid tile with its letter that is not in the row is tapped.
// The command ends when the row's success has been reported (or fails after its timeout).
#include <string>

namespace engine {
class ScriptRunner;
}
class Answer;
class Chars;

class SolveCommand {
public:
    static constexpr double TimeoutSeconds = 20;
    // Registers "solve" on the runner; answer and chars must outlive it.
    static void Register(engine::ScriptRunner& runner, Answer& answer, Chars& chars);
    // One step of the solve: taps at most one element through the runner. Returns "" when a
    // tap was made or the next letter is still on its way back, else why the row cannot be
    // filled.
    static std::string Step(engine::ScriptRunner& runner, Answer& answer, Chars& chars);
};
