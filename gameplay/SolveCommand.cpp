/*
 * Works out one tap at a time from the live state of the row and the grid. Step keeps no memory
 * between calls, so each call picks up whatever has changed since the last one. Register runs it
 * once directly and hands back its error, then repeats it inside a wait condition until success is
 * reported.
 */
#include "gameplay/SolveCommand.h"

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ScriptRunner.h"
#include "gameplay/Answer.h"
#include "gameplay/CharacterJacketController.h"
#include "gameplay/Chars.h"

using State = CharacterJacketController::StateCharacter;

std::string SolveCommand::Step(engine::ScriptRunner& runner, Answer& answer, Chars& chars) {
    const auto& slots = answer.GetChars();
    // Slot i is matched against word[i] below, so the word needs at least as many letters as there
    // are slots.
    const std::u32string& word = answer.GetWord();
    if (slots.empty()) return "there is no word in the answer row";
    // A wrong letter goes back first, as a player would take it out.
    for (size_t i = 0; i < slots.size(); ++i) {
        CharacterJacketController& slot = *slots[i];
        if (slot.CurrentStateCharacter() == State::Answer && slot.GetChar() != word[i] && !slot.ActivityBlock &&
            slot.ActivityOnClick)
            return runner.TapNode(slot.GetNode());
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i]->CurrentStateCharacter() != State::AnswerEmpty) continue;
        bool onItsWay = false;
        for (CharacterJacketController* tile : chars.GetChars()) {
            if (tile->GetChar() != word[i]) continue;
            // Tiles on their way back from the row are still pressed or small: wait for them.
            if (tile->CharPressed || !tile->IsShownFully()) {
                // A tile without a Holder is worth waiting for; if every unready match has one,
                // the flag stays false and the slot is reported as one that cannot be filled.
                onItsWay = onItsWay || !tile->Holder();
                continue;
            }
            return runner.TapNode(tile->GetNode());
        }
        if (onItsWay) return "";
        return "the grid has no free tile for slot " + std::to_string(i);
    }
    // A row with no empty slot ends here too, and the caller goes on waiting for the success
    // report.
    return "";
}

void SolveCommand::Register(engine::ScriptRunner& runner, Answer& answer, Chars& chars) {
    runner.AddCommand("solve", [&answer, &chars](engine::ScriptRunner& r, const std::vector<std::string>& args) -> std::string {
        if (!args.empty()) return "expects no arguments";
        if (answer.IsSuccessReported()) return "";
        if (std::string error = Step(r, answer, chars); !error.empty()) return error;
        engine::ScriptRunner* runnerPtr = &r;
        // Shared, because a lambda's by-value captures are const and the lambda may be copied; one
        // flag keeps a lasting error to one log line.
        auto logged = std::make_shared<bool>(false);
        r.WaitUntil(
            [runnerPtr, &answer, &chars, logged] {
                if (answer.IsSuccessReported()) return true;
                std::string error = Step(*runnerPtr, answer, chars);
                if (!error.empty() && !*logged) {
                    *logged = true;
                    engine::Log::Write("Script", "solve: " + error);
                }
                return false;
            },
            TimeoutSeconds);
        return "";
    });
}
