// `glimmo-dev pack validate` on small hand-made packs: a sound one passes, and each kind of
// fault a player would meet (missing picture, missing word, too many levels, unsafe names,
// broken files) gets its own line and a failing exit code.
#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/TempDir.h"
#include "engine/ZipWriter.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using engine::Files;

namespace {

// Runs glimmo-dev with the given arguments; its exit code, with its output in *out.
int RunDev(const std::string& args, std::string* out) {
    // The binary's path is quoted here, but args go to the command line as they are, so a caller
    // has to quote its own paths. The 2>&1 joins the error stream to the output, so a message is
    // found whichever stream the tool writes it to.
    return glimmo_test::RunCommand(std::string("\"") + GLIMMO_DEV_BINARY + "\" " + args + " 2>&1", out);
}

// Runs without --answers, so repeated or overlong answers do not count as faults here.
int Validate(const std::string& target, std::string* out) { return RunDev("pack validate \"" + target + "\"", out); }

// A 2 by 2 picture at four bytes a pixel needs exactly 16 bytes, hence the vector's length. The
// tests store these PNG bytes under .jpg names, and the sound pack still has to pass.
std::string TinyPng() {
    engine::ImageRgba image{2, 2, std::vector<uint8_t>(16, 200)};
    return engine::EncodePng(image);
}

// Builds one entry of the levels array by plain joining: nothing is escaped, so name must need no
// JSON escaping and words must already be a list of "language":"word" pairs.
std::string Level(const std::string& name, const std::string& words) {
    return "{\"name_card\":\"" + name + "\",\"word\":{" + words + "}}";
}

// Spanish and Portuguese share "gato" on purpose or not, it is no breach: answers are compared
// within one language.
const std::string AllWords = "\"ru\":\"кот\",\"en\":\"cat\",\"pt\":\"gato\",\"de\":\"Katze\",\"es\":\"gato\",\"fr\":\"chat\",\"it\":\"gatto\"";

// Differs from AllWords in the Russian word alone, which is not empty yet holds no letter, so it
// gets past a plain check for an empty string.
const std::string BlankRu = "\"ru\":\" - \",\"en\":\"cat\",\"pt\":\"gato\",\"de\":\"Katze\",\"es\":\"gato\",\"fr\":\"chat\",\"it\":\"gatto\"";

// The file name matters as much as the entries, because the tool takes the pack id from it: "my
// pack.zip" is reported as 'my pack'. A failed write is recorded with EXPECT, since ASSERT cannot
// be used in a function that returns a value.
std::string WriteZip(const glimmo_test::TempDir& dir, const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
    engine::ZipWriter zip;
    for (const auto& [entry, bytes] : entries) zip.Add(entry, bytes);
    const std::string path = dir.Path(name);
    EXPECT_TRUE(Files::WriteFileAtomic(path, zip.Finish()));
    return path;
}

// The same levels text and pictures are checked twice, once zipped and once as loose files in a
// folder, and both forms must give exit code 0.
TEST(PackValidateTest, SoundPackPassesAsArchiveAndAsFolder) {
    glimmo_test::TempDir dir;
    // Both levels carry the same seven answers, which passes here because the answer rules are not
    // asked for.
    const std::string levels = "{\"levels\":[" + Level("cat", AllWords) + "," + Level("dog", AllWords) + "]}";
    std::string out;
    EXPECT_EQ(Validate(WriteZip(dir, "pets.zip", {{"levels.json", levels}, {"cat.jpg", TinyPng()}, {"dog.jpg", TinyPng()}}), &out), 0) << out;
    EXPECT_NE(out.find("ok, 2 levels"), std::string::npos) << out;

    ASSERT_TRUE(Files::MakeDirs(dir.Path("pets")));
    ASSERT_TRUE(Files::WriteFileAtomic(dir.Path("pets/levels.json"), levels));
    ASSERT_TRUE(Files::WriteFileAtomic(dir.Path("pets/cat.jpg"), TinyPng()));
    ASSERT_TRUE(Files::WriteFileAtomic(dir.Path("pets/dog.jpg"), TinyPng()));
    out.clear();
    EXPECT_EQ(Validate(dir.Path("pets"), &out), 0) << out;
}

// Each row is a pack with one kind of fault. The run must exit with 1, the code for a bad pack, as
// opposed to 2 for a wrong command line.
TEST(PackValidateTest, EachFaultIsReportedOnItsOwnLine) {
    struct Case {
        const char* what;
        std::string zipName;
        std::vector<std::pair<std::string, std::string>> entries;
        std::vector<std::string> expected;
    };
    // 102 levels is one more than a pack may hold. They share the name "cat", so one picture
    // serves them all and the count is the fault left to report.
    std::string tooMany = "{\"levels\":[";
    for (int i = 0; i < 102; ++i) tooMany.append(i ? "," : "").append(Level("cat", AllWords));
    tooMany += "]}";
    // The expected texts are searched for as parts of the output, so further lines do not fail a
    // row. The pack with just English and Russian words, for instance, lacks five languages, and
    // the row looks for the 'pt' and 'it' lines.
    const std::vector<Case> cases = {
        {"missing picture", "a.zip", {{"levels.json", "{\"levels\":[" + Level("owl", AllWords) + "]}"}},
         {"level 0: picture owl.jpg is missing"}},
        {"missing language", "b.zip", {{"levels.json", "{\"levels\":[" + Level("cat", "\"en\":\"cat\",\"ru\":\"кот\"") + "]}"}, {"cat.jpg", TinyPng()}},
         {"level 0: no 'pt' word", "level 0: no 'it' word"}},
        {"word without letters", "c.zip", {{"levels.json", "{\"levels\":[" + Level("cat", BlankRu) + "]}"}, {"cat.jpg", TinyPng()}},
         {"level 0: 'ru' word \" - \" has no letters"}},
        {"too many levels", "d.zip", {{"levels.json", tooMany}, {"cat.jpg", TinyPng()}},
         {"levels.json lists 102 levels; a pack holds at most 101"}},
        {"name_card with a path", "e.zip", {{"levels.json", "{\"levels\":[" + Level("../cat", AllWords) + "]}"}},
         {"level 0: name_card \"../cat\" is not a plain name"}},
        {"unsafe entry", "f.zip", {{"levels.json", "{\"levels\":[" + Level("cat", AllWords) + "]}"}, {"cat.jpg", TinyPng()}, {"../evil.txt", "x"}},
         {"entry name \"../evil.txt\" is unsafe"}},
        {"picture that does not decode", "g.zip", {{"levels.json", "{\"levels\":[" + Level("cat", AllWords) + "]}"}, {"cat.jpg", "not a picture"}},
         {"picture cat.jpg is not a JPEG or PNG picture"}},
        {"no levels file", "h.zip", {{"cat.jpg", TinyPng()}}, {"no levels.json at the top of the pack"}},
        {"malformed levels file", "i.zip", {{"levels.json", "{\"levels\":[{]"}}, {"levels.json does not read as a levels file"}},
        {"empty levels", "j.zip", {{"levels.json", "{\"levels\":[]}"}}, {"levels.json lists no levels"}},
        {"entry that is no object", "k.zip", {{"levels.json", "{\"levels\":[7]}"}}, {"level 0: not an object"}},
        {"pack id that is no plain name", "my pack.zip", {{"levels.json", "{\"levels\":[" + Level("cat", AllWords) + "]}"}, {"cat.jpg", TinyPng()}},
         {"pack id 'my pack' is not a plain name"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each row keeps one row's archive away from the next.
        glimmo_test::TempDir dir;
        std::string out;
        EXPECT_EQ(Validate(WriteZip(dir, c.zipName, c.entries), &out), 1) << out;
        for (const auto& line : c.expected) EXPECT_NE(out.find(line), std::string::npos) << out;
    }
}

// The game plays a pack whose answers break the grid's rules, so only --answers holds a pack
// to them: each breach on its own line, naming the level.
TEST(PackValidateTest, AnswersFlagAddsTheAnswerRules) {
    glimmo_test::TempDir dir;
    // X is missing from the Italian letter table, so of these seven words the Italian one is the
    // breach.
    const std::string taxi = "\"ru\":\"такси\",\"en\":\"taxi\",\"pt\":\"táxi\",\"de\":\"Taxi\",\"es\":\"taxi\",\"fr\":\"taxi\",\"it\":\"taxi\"";
    // "fliegende Untertasse" has 9 + 10 = 19 letters, the blank not counted, which uses up all 19
    // tiles of the grid and leaves no decoy. "disco" in both Portuguese and Italian is no repeat.
    const std::string longDe = "\"ru\":\"тарелка\",\"en\":\"saucer\",\"pt\":\"disco\",\"de\":\"fliegende Untertasse\",\"es\":\"platillo\",\"fr\":\"soucoupe\",\"it\":\"disco\"";
    const std::string levels = "{\"levels\":[" + Level("cat", AllWords) + "," + Level("dog", AllWords) + "," + Level("taxi", taxi) + "," +
                               Level("saucer", longDe) + "]}";
    const std::string zip = WriteZip(dir, "road.zip", {{"levels.json", levels}, {"cat.jpg", TinyPng()}, {"dog.jpg", TinyPng()},
                                                       {"taxi.jpg", TinyPng()}, {"saucer.jpg", TinyPng()}});
    std::string out;
    // The same archive passes without the flag, which shows that the failure below comes from the
    // answer rules alone.
    EXPECT_EQ(Validate(zip, &out), 0) << out;
    out.clear();
    EXPECT_EQ(RunDev("pack validate --answers \"" + zip + "\"", &out), 1) << out;
    // The total of 9 is made up of seven repeats, as "dog" has the answers of "cat" in all seven
    // languages, one for the X in "taxi" and one for the long German answer. A new breach in the
    // words above changes this number.
    for (const char* line : {"level 1 (dog): 'ru' answer \"кот\" is also the answer of level 0",
                             "level 1 (dog): 'it' answer \"gatto\" is also the answer of level 0",
                             "level 2 (taxi): 'it' answer \"taxi\": letter(s) X not in the 'it' letter table",
                             "level 3 (saucer): 'de' answer \"fliegende Untertasse\": 19 letters leave 0 decoy(s)",
                             "9 problem(s)"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    out.clear();
    // The flag is not taken for a target: with no pack named, the command is a usage error.
    EXPECT_EQ(RunDev("pack validate --answers", &out), 2) << out;
}

// A target that cannot be read gives 1, like a faulty pack, while an incomplete command gives 2
// and prints the usage.
TEST(PackValidateTest, UnreadableTargetsAndBadUsageFail) {
    glimmo_test::TempDir dir;
    // The text starts with the two letters a ZIP file starts with, so a look at the first bytes
    // alone would take it for an archive.
    ASSERT_TRUE(Files::WriteFileAtomic(dir.Path("broken.zip"), "PK not really"));
    std::string out;
    EXPECT_EQ(Validate(dir.Path("broken.zip"), &out), 1);
    EXPECT_NE(out.find("not a readable pack folder or ZIP archive"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(Validate(dir.Path("nothing-here"), &out), 1) << out;

    out.clear();
    EXPECT_EQ(RunDev("pack", &out), 2);
    EXPECT_NE(out.find("usage: glimmo-dev pack validate"), std::string::npos) << out;
}

} // namespace
