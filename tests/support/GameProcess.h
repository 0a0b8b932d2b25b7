#pragma once
// The real game as a separate process on a data folder of its own, for tests that kill it
// outright (kill -9) and start it again: scripts written into the folder, a headless run that
// must end well, and a run killed the moment a file shows what the test waits for.
#include <gtest/gtest.h>

#include <string>

#include "engine/Files.h"
#include "engine/TempDir.h"
#include "support/RunCommand.h"

namespace glimmo_test {

class GameProcess {
public:
    std::string Data(const std::string& name) const { return dir.Path("data/" + name); }
    std::string Path(const std::string& name) const { return dir.Path(name); }

    // Writes a file beside the data folder; its path.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = dir.Path(name);
        EXPECT_TRUE(engine::Files::WriteFileAtomic(path, text));
        return path;
    }

    // The command that plays the script file headless on the data folder.
    std::string Command(const std::string& scriptPath) const {
        return std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ") + GLIMMO_BINARY + " --headless --data-dir " +
               dir.Path("data") + " --script " + scriptPath + " --screenshot-dir " + dir.Path("shots");
    }

    // Plays the script to its end; a failing run fails the test with what the game printed.
    void Run(const std::string& script) const {
        std::string out;
        ASSERT_EQ(RunCommand(Command(Write("run.txt", script)) + " 2>&1", &out), 0) << out;
    }

    // Plays the script and kills the game (SIGKILL) as soon as the file exists; the game never
    // gets to end on its own. True when the file came.
    bool KillWhenExists(const std::string& script, const std::string& file) const {
        return KillWhen(script, "[ -f " + file + " ]");
    }
    // The same, once the file holds the text.
    bool KillWhenContains(const std::string& script, const std::string& file, const std::string& text) const {
        return KillWhen(script, "grep -q '" + text + "' " + file + " 2>/dev/null");
    }

private:
    // Waits up to 30 s for the shell condition, then kills the game either way.
    bool KillWhen(const std::string& script, const std::string& condition) const {
        const std::string command = Command(Write("kill.txt", script)) + " > " + dir.Path("killed.log") +
                                    " 2>&1 & pid=$!; for i in $(seq 600); do " + condition +
                                    " && break; sleep 0.05; done; " + condition +
                                    " && ok=0 || ok=1; kill -9 $pid; wait $pid; exit $ok";
        return RunCommand(command, nullptr) == 0;
    }

    TempDir dir;
};

} // namespace glimmo_test
