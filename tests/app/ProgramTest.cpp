// The glimmo program's answers to bad input and odd starts, as a player or a script author
// meets them on the command line: what it prints and its exit code.
#include <gtest/gtest.h>

#include <string>

#include "engine/Files.h"
#include "engine/TempDir.h"
#include "support/RunCommand.h"

namespace {

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct Case {
    const char* Why;
    const char* Settings;   // the settings file's text, or null for none
    const char* Script;     // the script's text, or null for none
    int Code;
    const char* Says;       // printed once
};

TEST(Program, BadInputIsNamedOnceAndEndsWithAnErrorCode) {
    const Case cases[] = {
        {"a settings file that does not parse names the file and the parse error", "{\"random_seed\": ", nullptr, 2,
         "settings.json: does not parse: "},
        {"a settings file that is not an object", "[1, 2]", nullptr, 2, "settings.json: not a JSON object"},
        {"a negative wait is refused", nullptr, "wait -5\n", 1, "script line 1 (wait): cannot wait a negative time"},
        {"a failing script's error is printed once", nullptr, "ready\ntap Nowhere/At/All\n", 1,
         "script line 2 (tap): no element at 'Nowhere/At/All'"},
        {"no script: says what it did", nullptr, nullptr, 0, "no --script given: started the game headless"},
    };
    for (const Case& c : cases) {
        glimmo_test::TempDir dir;
        std::string command = std::string("SDL_AUDIODRIVER=dummy ") + GLIMMO_BINARY + " --headless --data-dir " +
                              dir.Path("data");
        if (c.Settings) {
            ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("settings.json"), c.Settings));
            command += " --settings " + dir.Path("settings.json");
        }
        if (c.Script) {
            ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("walk.txt"), c.Script));
            command += " --script " + dir.Path("walk.txt");
        }
        std::string out;
        int code = glimmo_test::RunCommand(command + " 2>&1", &out);
        EXPECT_EQ(code, c.Code) << c.Why << "\n" << out;
        EXPECT_EQ(Count(out, c.Says), 1) << c.Why << "\n" << out;
    }
}

TEST(Program, AWindowWithoutADisplaySaysSoAndFails) {
    // No display and no video driver asked for: SDL would fall back to drawing nowhere.
    glimmo_test::TempDir dir;
    std::string out;
    int code = glimmo_test::RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
                                                   "SDL_AUDIODRIVER=dummy timeout 20 ") +
                                           GLIMMO_BINARY + " --data-dir " + dir.Path("data") + " 2>&1",
                                       &out);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("no display found"), std::string::npos) << out;
}

} // namespace
