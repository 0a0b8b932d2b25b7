// scripts/check-layers.sh: the include rules of the source folders hold on this tree, and the
// check refuses a planted include against the layer table or a third-party header outside the
// engine, naming the file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/TempDir.h"
#include "support/RunCommand.h"

using engine::Files;

namespace {

// Must stay above Script, which is built from it: globals in one source file are initialised in
// the order they are written.
const std::string Source = GLIMMO_SOURCE_DIR;
const std::string Script = Files::JoinPath(Source, "scripts/check-layers.sh");

// Gives back the script's exit status, 0 when the rules hold and 1 when they are broken. Error
// output is merged into the captured text, so a report is found whichever stream it was written
// to.
int Check(const std::string& root, std::string* out) {
    return glimmo_test::RunCommand("bash \"" + Script + "\" \"" + root + "\" 2>&1", out);
}

// A small tree with the real layer table and files that keep to it.
struct Tree {
    glimmo_test::TempDir dir;
    Tree() {
        // Copying the real document makes the cases below follow the table in force, so a change
        // to the table can change their results. An unreadable document is reported by EXPECT,
        // since the ASSERT macros return from the function and cannot be used in a constructor.
        auto design = Files::ReadFile(Files::JoinPath(Source, "docs/DESIGN.md"));
        EXPECT_TRUE(design);
        Put("docs/DESIGN.md", design.value_or(""));
        // Third-party headers are allowed here and under tests/, so the untouched tree has to pass
        // with both present.
        Put("engine/Node.h", "#pragma once\n#include <SDL2/SDL.h>\n#include <nlohmann/json.hpp>\n");
        Put("model/Level.h", "#pragma once\n#include <string>\n#include \"engine/Node.h\"\n");
        Put("ui/Dialog.h", "#pragma once\n#include \"model/Level.h\"\n#include \"ui/Other.h\"\n");
        Put("app/GameApp.cpp", "#include \"gameplay/GameController.h\"\n#include \"ui/Dialog.h\"\n");
        Put("tests/AnyTest.cpp", "#include \"app/GameApp.h\"\n#include <SDL2/SDL.h>\n");
    }
    // Creates the parent folders first, and replaces a file that already exists; the cycle test
    // relies on this to swap the layer table.
    void Put(const std::string& path, const std::string& text) {
        const std::string full = dir.Path(path);
        Files::MakeDirs(full.substr(0, full.rfind('/')));
        EXPECT_TRUE(Files::WriteFileAtomic(full, text)) << path;
    }
};

} // namespace

TEST(CheckLayers, TheTreeKeepsToTheLayers) {
    std::string out;
    EXPECT_EQ(Check(Source, &out), 0) << out;
}

TEST(CheckLayers, AnIncludeAgainstTheTableOrAThirdPartyHeaderFailsTheCheck) {
    struct Case {
        const char* why;
        const char* path;
        const char* include;
        const char* expected; // part of the report
    };
    const std::vector<Case> cases = {
        {"the vocabulary reaching up into the UI kit", "model/Bad.h", "#include \"ui/Dialog.h\"",
         "model/Bad.h:2 includes \"ui/Dialog.h\": model/ may not include ui/"},
        {"the UI kit reaching up into a feature", "ui/Bad.cpp", "#include \"packs/MainController.h\"",
         "ui/ may not include packs/"},
        {"a feature reaching a sibling of its layer", "picture/Bad.cpp", "#include \"packs/Pack.h\"",
         "picture/ may not include packs/"},
        {"a feature reaching the composition root", "gameplay/Bad.cpp", "#include \"app/GameApp.h\"",
         "gameplay/ may not include app/"},
        {"SDL in game code", "gameplay/Sdl.cpp", "#include <SDL2/SDL.h>", "includes <SDL2/SDL.h>"},
        {"libzip in a stand-in", "platform/local/Zip.cpp", "#include <zip.h>", "includes <zip.h>"},
        {"JSON library in the vocabulary", "model/Json.cpp", "#include \"nlohmann/json.hpp\"",
         "includes <nlohmann/json.hpp>"},
    };
    for (const Case& c : cases) {
        // A new tree for each case keeps an earlier planted file from causing the failure.
        Tree tree;
        std::string clean;
        // The tree has to pass before the file is planted; otherwise the exit status of 1 below
        // could have another cause.
        ASSERT_EQ(Check(tree.dir.Path(), &clean), 0) << clean;
        tree.Put(c.path, std::string("#pragma once\n") + c.include + "\n");
        std::string out;
        EXPECT_EQ(Check(tree.dir.Path(), &out), 1) << c.why << "\n" << out;
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.why << "\n" << out;
    }
}

TEST(CheckLayers, ATableWithACycleIsRefused) {
    Tree tree;
    // Each row names a folder and then what it may include. Here model may include ui and ui may
    // include model, which closes the loop, although no file in the tree has changed.
    tree.Put("docs/DESIGN.md", "<!-- layers:begin -->\nengine:\nmodel: engine ui\nui: model engine\n<!-- layers:end -->\n");
    std::string out;
    EXPECT_EQ(Check(tree.dir.Path(), &out), 1) << out;
    EXPECT_NE(out.find("cycle"), std::string::npos) << out;
}
