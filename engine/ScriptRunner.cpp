/*
 * Turns script text into numbered word lists and plays them on the runtime as pointer input, waits
 * and screenshots. Tick runs lines until one leaves a wait or a drag pending, and Waiting must
 * settle that before the next line runs. Commands and helpers report failure as a text and success
 * as an empty string; the first failure ends the script. RunHeadless alternates Tick with runtime
 * steps, while other callers tick once a frame themselves.
 */
#include "engine/ScriptRunner.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/InputSystem.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Runtime.h"

namespace engine {
namespace {

// The whole word must be used up, so "12px" fails. An empty word needs its own test, because
// strtod stops at the terminator there too. strtod also takes "nan" and "inf", so callers with a
// range must check it.
bool ParseNumber(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && !word.empty();
}

// A node counts as inside itself.
bool IsInside(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}

// Paths as scripts write them: below the scene roots.
std::string ScriptPath(const Node& node) {
    // The reverse of the fallbacks in Resolve, for messages: "Scene/Main/Header" is given as
    // "Main/Header".
    std::string path = node.Path();
    for (const char* prefix : {"Scene/", "Persistent/"}) {
        std::string p(prefix);
        if (path.rfind(p, 0) == 0) return path.substr(p.size());
    }
    return path;
}

// A rectangle starting at (-50, -20) turns the script's point (10, 5) into the local point (-40,
// -15).
Vec2 LocalFromCorner(Node& node, Vec2 fromCorner) {
    Rect r = node.LocalRect();
    return {r.x + fromCorner.x, r.y + fromCorner.y};
}

} // namespace

ScriptRunner::ScriptRunner(Runtime& runtime, std::string screenshotDir)
    : _runtime(runtime), _shotDir(std::move(screenshotDir)) {}

bool ScriptRunner::LoadFile(const std::string& path) {
    auto text = Files::ReadFile(path);
    if (!text) {
        _error = "cannot read script " + path;
        return false;
    }
    return LoadText(*text);
}

bool ScriptRunner::LoadText(const std::string& text) {
    // A new script starts afresh, also after one that ended or failed.
    _lines.clear();
    _next = 0;
    _finished = false;
    _quit = false;
    _error.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are dropped, so error messages give the line as
        // numbered in the script text.
        ++number;
        // The first '#' cuts the line wherever it stands, even inside a word.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        Line line{number, {}};
        std::string w;
        while (words >> w) line.Words.push_back(w);
        // Lines without words are not stored, which is what lets Run and Tick read Words[0]
        // unchecked.
        if (!line.Words.empty()) _lines.push_back(std::move(line));
    }
    return true;
}

void ScriptRunner::AddCommand(const std::string& name, Command command) { _commands[name] = std::move(command); }
void ScriptRunner::AddSetter(const std::string& name, Setter setter) { _setters[name] = std::move(setter); }

// Kept as an absolute time on the runtime's clock; a negative value means no wait is pending.
void ScriptRunner::WaitSeconds(double seconds) { _waitUntilTime = _runtime.Time().RealTime + seconds; }

// The condition is asked once per Tick, and the deadline is on the runtime's clock too, so it
// passes only as frames are stepped.
void ScriptRunner::WaitUntil(std::function<bool()> condition, double timeoutSeconds) {
    _waitCondition = std::move(condition);
    _conditionDeadline = _runtime.Time().RealTime + timeoutSeconds;
}

Node* ScriptRunner::Resolve(const std::string& path, std::string* error) const {
    Node* node = _runtime.Canvas().Find(path);
    // Paths name elements below the scene roots too: "Main/Header/Coins" works without the
    // "Scene/" prefix.
    if (!node) node = _runtime.Canvas().Find("Scene/" + path);
    // An exact path wins, then one below the scene, then one below the persistent root.
    if (!node) node = _runtime.Canvas().Find("Persistent/" + path);
    if (!node) {
        if (error) *error = "no element at '" + path + "'";
        return nullptr;
    }
    // An inactive element fails like a missing one, so `until` keeps waiting for it to be shown as
    // well as created.
    if (!node->ActiveInHierarchy()) {
        if (error) *error = "element '" + path + "' is not active";
        return nullptr;
    }
    return node;
}

// Presses through the input system only if the press would really reach the node; otherwise it
// names what is in the way. With release false the pointer stays down for later moves.
std::string ScriptRunner::PressAt(Node& node, Vec2 local, bool release) {
    Vec2 canvas = node.LocalToCanvas().Apply(local);
    InputSystem& input = _runtime.Input();
    if (!input.Enabled()) return "input is switched off; '" + ScriptPath(node) + "' cannot be pressed";
    Node* hit = input.HitTest(canvas);
    Node* receiver = input.PressReceiver(canvas);
    // A hit on a descendant counts, such as a label on a button, and so does a hit elsewhere whose
    // press would be passed to this node.
    if (!hit || !(IsInside(hit, &node) || receiver == &node)) {
        return "element '" + ScriptPath(node) + "' cannot be hit there: " +
               (hit ? '\'' + ScriptPath(*hit) + "' would receive the press" : std::string("nothing is there"));
    }
    input.PointerDown(canvas);
    if (release) input.PointerUp(canvas);
    return "";
}

std::string ScriptRunner::TapNode(Node& node) { return PressAt(node, node.LocalRect().Center(), true); }

std::string ScriptRunner::SaveScreenshot(const std::string& name) {
    if (!Files::IsPlainFileName(name)) return "screenshot name must be a plain file name: " + name;
    auto image = _runtime.Capture();
    if (!image) return "cannot read back the frame";
    std::string png = EncodePng(*image);
    if (png.empty()) return "cannot encode the screenshot";
    // Without a folder, screenshots go to the current directory.
    std::string dir = _shotDir.empty() ? std::string(".") : _shotDir;
    Files::MakeDirs(dir);
    std::string path = Files::JoinPath(dir, name);
    if (!Files::WriteFileAtomic(path, png)) return "cannot write " + path;
    Log::Write("Script", "screenshot " + path);
    return "";
}

// Moves a running drag on and checks each pending wait; true means the script must stay on its
// line. A timeout returns false but sets _finished, so the caller has to look at that as well.
bool ScriptRunner::Waiting() {
    double now = _runtime.Time().RealTime;
    if (_drag.Active) {
        // A drag of 2 s begun at 10 is a quarter done at 10.5. A duration of 0 counts as complete,
        // which avoids dividing by it.
        double t = _drag.Duration > 0 ? (now - _drag.Start) / _drag.Duration : 1.0;
        if (t >= 1.0) {
            // Frames seldom land exactly on the end time, so the pointer is put on the end point
            // before it is released.
            _runtime.Input().PointerMove(_drag.To);
            _runtime.Input().PointerUp(_drag.To);
            _drag.Active = false;
        } else {
            _runtime.Input().PointerMove(Vec2::Lerp(_drag.From, _drag.To, static_cast<float>(t)));
            return true;
        }
    }
    if (_waitUntilTime >= 0) {
        // The tiny slack absorbs rounding in summed frame times, which could otherwise cost one
        // more frame.
        if (now + 1e-9 < _waitUntilTime) return true;
        _waitUntilTime = -1;
    }
    if (_realWait) {
        if (std::chrono::steady_clock::now() < _realWaitEnd) return true;
        _realWait = false;
        _paced = false;
    }
    if (_waitCondition) {
        // Asked before the deadline is looked at, so a condition that comes true on the last tick
        // still succeeds.
        if (_waitCondition()) {
            _waitCondition = nullptr;
            _paced = false;
        } else if (now >= _conditionDeadline) {
            _waitCondition = nullptr;
            _paced = false;
            _error = "script line " + std::to_string(_line) + ": timed out waiting";
            _finished = true;
            return false;
        } else {
            return true;
        }
    }
    return false;
}

bool ScriptRunner::Tick() {
    if (_finished) return false;
    if (Waiting()) return true;
    // Waiting may just have timed out; without this second check the next line would run after the
    // failure.
    if (_finished) return false;
    // Commands that need no wait run one after another within the same tick, with no frame between
    // them.
    while (_next < _lines.size()) {
        const Line& line = _lines[_next++];
        _line = line.Number;
        std::string error = Run(line);
        if (!error.empty()) {
            _error = "script line " + std::to_string(line.Number) + " (" + line.Words[0] + "): " + error;
            _finished = true;
            return false;
        }
        if (_quit) {
            _finished = true;
            return false;
        }
        // Even `wait 0` stops here, so it gives up the rest of this tick and lets a frame pass.
        if (_drag.Active || _waitUntilTime >= 0 || _waitCondition || _realWait) return true;
    }
    _finished = true;
    return false;
}

// Runs one line and returns its error text, or "" when it ran or began a wait. Built-in names are
// tried first, so an added command with the same name is not reached.
std::string ScriptRunner::Run(const Line& line) {
    const auto& w = line.Words;
    const std::string& cmd = w[0];
    // Counts the words after the command name.
    auto need = [&](size_t n) -> std::string {
        if (w.size() != n + 1) return "expects " + std::to_string(n) + " argument(s)";
        return "";
    };
    std::vector<double> nums;
    // Reads every word from index `from` to the end, so nums[0] is w[from].
    auto numbers = [&](size_t from) -> std::string {
        nums.clear();
        for (size_t i = from; i < w.size(); ++i) {
            double v;
            if (!ParseNumber(w[i], v)) return "'" + w[i] + "' is not a number";
            nums.push_back(v);
        }
        return "";
    };
    std::string err;
    if (cmd == "wait") {
        // The order matters: the count is checked first, which guarantees that nums[0] exists once
        // both checks have passed.
        if (!(err = need(1)).empty() || !(err = numbers(1)).empty()) return err;
        if (nums[0] < 0) return "cannot wait a negative time";
        WaitSeconds(nums[0]);
        return "";
    }
    if (cmd == "wait-real") {
        // Headless frames run far faster than the wall clock; this wait keeps them in step
        // with it, so a download or a time-out on another thread can be seen to finish.
        if (!(err = need(1)).empty() || !(err = numbers(1)).empty()) return err;
        // Phrased as "not within the range" so that NaN is refused too.
        if (!(nums[0] >= 0 && nums[0] <= 86400)) return "takes seconds from 0 to 86400";
        _realWaitEnd = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(nums[0]));
        _realWait = true;
        _paced = true;
        return "";
    }
    if (cmd == "until") {
        // Waits for an element to be shown, in step with the wall clock, so that work on other
        // threads (a download, a fetch) has the time it really takes.
        if (w.size() < 2 || w.size() > 3) return "takes PATH [SECONDS]";
        double timeout = 10;
        if (w.size() == 3 && (!ParseNumber(w[2], timeout) || timeout < 0)) return "'" + w[2] + "' is not a time";
        std::string path = w[1];
        _paced = true;
        // The path is captured by value because the condition is asked on later ticks, after this
        // call has returned.
        WaitUntil([this, path] {
            std::string ignored;
            return Resolve(path, &ignored) != nullptr;
        }, timeout);
        return "";
    }
    if (cmd == "tap") {
        if (!(err = need(1)).empty()) return err;
        Node* node = Resolve(w[1], &err);
        return node ? TapNode(*node) : err;
    }
    if (cmd == "press" || cmd == "down") {
        if (!(err = need(3)).empty() || !(err = numbers(2)).empty()) return err;
        Node* node = Resolve(w[1], &err);
        if (!node) return err;
        _heldNode = node;
        return PressAt(*node, LocalFromCorner(*node, {static_cast<float>(nums[0]), static_cast<float>(nums[1])}),
                       cmd == "press");
    }
    if (cmd == "move") {
        if (!(err = need(2)).empty() || !(err = numbers(1)).empty()) return err;
        if (!_heldNode || !_runtime.Input().IsPressed()) return "no pointer is held (use down first)";
        // The position is worked out from the held element's present place at each move, so it
        // follows an element that has shifted since the press.
        Vec2 local = LocalFromCorner(*_heldNode, {static_cast<float>(nums[0]), static_cast<float>(nums[1])});
        _runtime.Input().PointerMove(_heldNode->LocalToCanvas().Apply(local));
        return "";
    }
    if (cmd == "up") {
        if (!(err = need(0)).empty()) return err;
        if (!_runtime.Input().IsPressed()) return "no pointer is held";
        // Releases wherever the pointer last was.
        _runtime.Input().PointerUp(_runtime.Input().PointerPosition());
        _heldNode = nullptr;
        return "";
    }
    if (cmd == "drag") {
        if (!(err = need(6)).empty() || !(err = numbers(2)).empty()) return err;
        Node* node = Resolve(w[1], &err);
        if (!node) return err;
        // Both ends are turned into canvas points once, at the start, so the path stays put even
        // if the element moves under the pointer.
        Affine m = node->LocalToCanvas();
        Vec2 from = m.Apply(LocalFromCorner(*node, {static_cast<float>(nums[0]), static_cast<float>(nums[1])}));
        Vec2 to = m.Apply(LocalFromCorner(*node, {static_cast<float>(nums[2]), static_cast<float>(nums[3])}));
        // PressAt takes local units, hence the way back. The pointer is left down; Waiting moves
        // it on later ticks and releases it.
        err = PressAt(*node, node->CanvasToLocal(from), false);
        if (!err.empty()) return err;
        _drag = {true, from, to, _runtime.Time().RealTime, nums[4]};
        return "";
    }
    if (cmd == "back") {
        if (!(err = need(0)).empty()) return err;
        _runtime.Input().Back();
        return "";
    }
    if (cmd == "shot") {
        if (!(err = need(1)).empty()) return err;
        return SaveScreenshot(w[1]);
    }
    if (cmd == "set") {
        if (w.size() < 3) return "expects a name and a value";
        auto it = _setters.find(w[1]);
        if (it == _setters.end()) return "nothing to set called '" + w[1] + "'";
        std::string value = w[2];
        // The words are joined again with single spaces, so a value may hold spaces but runs of
        // them shrink to one.
        for (size_t i = 3; i < w.size(); ++i) value += " " + w[i];
        return it->second(value);
    }
    if (cmd == "quit") {
        _quit = true;
        return "";
    }
    auto it = _commands.find(cmd);
    if (it == _commands.end()) return "unknown command";
    return it->second(*this, std::vector<std::string>(w.begin() + 1, w.end()));
}

// Ticks before the first step, so a script's opening commands act on the state as it stands. Ends
// when the script does, when the runtime is asked to quit, or at the time limit; only an error
// text makes the result 1.
int ScriptRunner::RunHeadless(double maxSeconds) {
    const double frame = 1.0 / 45.0;
    double start = _runtime.Time().RealTime;
    while (Tick()) {
        // The limit is in the runtime's time, not the wall clock's.
        if (_runtime.Time().RealTime - start > maxSeconds) {
            _error = "script ran longer than " + std::to_string(maxSeconds) + " s";
            break;
        }
        _runtime.Step(frame);
        // Sleeping one frame's length for each frame stepped keeps game time from running ahead of
        // work on other threads.
        if (_paced) std::this_thread::sleep_for(std::chrono::duration<double>(frame));
        if (_runtime.QuitRequested()) break;
    }
    // The caller reports the error (once).
    return _error.empty() ? 0 : 1;
}

} // namespace engine
