// `glimmo-dev letters`: the filler letters of a level on one line and nothing else, exactly as
// the grid draws them; bad usage says why on stderr and leaves stdout empty.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/RunCommand.h"

namespace {

// What one run of the tool left behind; code starts at -1 so that it can't pass for a successful
// exit.
struct Result {
    int code = -1;
    std::string out;
};

Result RunDev(const std::string& args) {
    Result r;
    // The shell drops stderr, so out holds stdout alone and the tests can require it to be empty
    // on bad usage. The wording of the error message isn't checked.
    r.code = glimmo_test::RunCommand(std::string(GLIMMO_DEV_BINARY) + " " + args + " 2>/dev/null", &r.out);
    return r;
}

} // namespace

// The expected lines repeat rows of the filler draw test, which ties the tool to the same seed and
// draw as the grid. The mode name may be in any case, and a count of 0 still prints the line end.
TEST(LettersTool, PrintsTheLevelsFillerLetters) {
    struct Case {
        const char* args;
        const char* line;
    } cases[] = {
        {"--pack animals --level 0 --lang en --count 14 --mode hard", "LDSSASEHSWTOFN\n"},
        {"--pack animals --level 3 --lang ru --count 12 --mode easy", "ВБЮРПСФЭЖГВБ\n"},
        {"--mode middle --count 9 --lang de --level 7 --pack food", "QCDVTVÄBZ\n"},  // any option order
        {"--pack tutorialPack --level 0 --lang fr --count 15 --mode HARD", "ADMÉSEIGTTNSDRA\n"},
        {"--pack event_01 --level 100 --lang pt --count 10 --mode easy", "XÍFVRXÀVHD\n"},
        {"--pack animals --level 0 --lang en --count 0 --mode hard", "\n"},
    };
    for (const auto& c : cases) {
        const Result r = RunDev(std::string("letters ") + c.args);
        EXPECT_EQ(r.code, 0) << c.args;
        EXPECT_EQ(r.out, c.line) << c.args;
    }
}

// Every row has one fault: a missing, unknown, repeated or unparsable option, a negative count, a
// language without tables, or a level beyond 32 bits (99999999999 against 2147483647). Each must
// be refused before any letter is printed.
TEST(LettersTool, BadUsageExitsWithTwoAndPrintsNothing) {
    const char* cases[] = {
        "",
        "--pack animals --level 0 --lang en --count 5",               // no mode
        "--pack animals --level 0 --lang en --count 5 --mode normal",
        "--pack animals --level x --lang en --count 5 --mode hard",
        "--pack animals --level 0 --lang nl --count 5 --mode hard",   // no tables
        "--pack animals --level 0 --lang en --count -1 --mode hard",
        "--pack animals --level 0 --lang en --count 5 --mode hard --extra 1",
        "--pack animals --pack food --level 0 --lang en --count 5 --mode hard",
        "--pack animals --level 99999999999 --lang en --count 5 --mode hard",
    };
    for (const char* args : cases) {
        const Result r = RunDev(std::string("letters ") + args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(r.out, "") << args;
    }
}
