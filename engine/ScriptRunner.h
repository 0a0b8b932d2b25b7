#pragma once
// Plays a script against the running game, one command a line ("#" starts a comment):
//   wait S                  steps frames until S seconds have passed
//   wait-real S             waits S seconds of the wall clock, frames in step with it (work
//                           on other threads, such as a download, gets its real time)
//   tap PATH                press and release at the centre of the element
//   press PATH X Y          press and release at a point in the element's own units,
//                           from its lower-left corner, y up
//   down PATH X Y / move X Y / up   a held pointer (move and up take canvas units of the
//                           same element's space as the last down)
//   drag PATH X1 Y1 X2 Y2 S a press moved from one point to another over S seconds
//   back                    the back key
//   shot NAME.png           screenshot into the screenshot folder
//   set NAME VALUE          steers a stand-in (ads, purchases, the clock ...)
//   until PATH [S]          waits (up to S seconds, 10 by default, in step with the wall
//                           clock) until the element is there and active
//   quit                    ends the run
// Game code adds commands (solve, type ...) with AddCommand. A command naming an element that
// does not exist, is inactive, or would not receive the press stops the script with a message.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Node;
class Runtime;

class ScriptRunner {
public:
    // A command gets its words after the name; it returns an error text, or "" when it ran.
    // It may ask the runner to wait by calling WaitSeconds / WaitUntil.
    using Command = std::function<std::string(ScriptRunner&, const std::vector<std::string>&)>;
    using Setter = std::function<std::string(const std::string& value)>;

    ScriptRunner(Runtime& runtime, std::string screenshotDir);

    // Parses a script; false with Error() set on a syntax problem.
    bool LoadFile(const std::string& path);
    bool LoadText(const std::string& text);

    void AddCommand(const std::string& name, Command command);
    void AddSetter(const std::string& name, Setter setter);

    // Runs commands until one has to wait for frames; call once per frame after the step.
    // Returns false when the script is finished (or failed).
    bool Tick();
    bool Finished() const { return _finished; }
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    bool QuitAsked() const { return _quit; }

    // Headless: steps frames of 1/45 s and ticks until the script ends. Returns the exit code;
    // a failed script's Error() is for the caller to report.
    int RunHeadless(double maxSeconds = 3600);

    // Helpers for commands.
    void WaitSeconds(double seconds);
    void WaitUntil(std::function<bool()> condition, double timeoutSeconds);
    Node* Resolve(const std::string& path, std::string* error) const;
    std::string TapNode(Node& node);
    std::string PressAt(Node& node, Vec2 local, bool release);
    std::string SaveScreenshot(const std::string& name);
    int CurrentLine() const { return _line; }

private:
    struct Line {
        int Number;
        std::vector<std::string> Words;
    };
    std::string Run(const Line& line);
    bool Waiting();

    Runtime& _runtime;
    std::string _shotDir;
    std::vector<Line> _lines;
    size_t _next = 0;
    int _line = 0;
    std::map<std::string, Command> _commands;
    std::map<std::string, Setter> _setters;
    std::string _error;
    bool _finished = false;
    bool _quit = false;

    double _waitUntilTime = -1;
    std::function<bool()> _waitCondition;
    double _conditionDeadline = 0;
    bool _paced = false; // headless frames keep to the wall clock (an `until` wait)
    bool _realWait = false; // a `wait-real`, until _realWaitEnd on the wall clock
    std::chrono::steady_clock::time_point _realWaitEnd;
    // A drag in progress.
    struct DragState {
        bool Active = false;
        Vec2 From, To;
        double Start = 0, Duration = 0;
    } _drag;
    Node* _heldNode = nullptr;
};

} // namespace engine
