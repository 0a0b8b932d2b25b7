// `glimmo-dev letters --pack ID --level N --lang CODE --count K --mode easy|middle|hard`:
// prints, on one line and nothing else, the K filler letters that the letter grid draws for
// level N of pack ID (the seed is the pack id's hash plus N) before they are shuffled into
// the grid. Content designers use it to preview a level's letters. Exit 0 on success, 2 on
// bad usage.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/CharByChanceMessenger.h"
#include "gameplay/CharConstants.h"
#include "gameplay/StringHash.h"
#include "gameplay/TrashCharsController.h"
#include "model/Utf8Text.h"
#include "tools/dev/DevCommand.h"

namespace {

constexpr const char* Usage = "letters --pack ID --level N --lang CODE --count K --mode easy|middle|hard";
constexpr long MaxCount = 10000;

int Fail(const std::string& message) {
    std::fprintf(stderr, "glimmo-dev letters: %s\nusage: glimmo-dev %s\n", message.c_str(), Usage);
    return 2;
}

std::optional<long> ParseWhole(const std::string& text, long min, long max) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || v < min || v > max) return std::nullopt;
    return v;
}

int Run(const std::vector<std::string>& args) {
    std::map<std::string, std::string> options;
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (name != "--pack" && name != "--level" && name != "--lang" && name != "--count" && name != "--mode")
            return Fail("unknown option '" + name + "'");
        if (i + 1 >= args.size()) return Fail(name + " needs a value");
        if (options.count(name)) return Fail(name + " given twice");
        options[name] = args[i + 1];
    }
    for (const char* needed : {"--pack", "--level", "--lang", "--count", "--mode"})
        if (!options.count(needed)) return Fail(std::string("missing ") + needed);

    const auto level = ParseWhole(options["--level"], INT32_MIN, INT32_MAX);
    if (!level) return Fail("--level must be a whole number");
    const auto count = ParseWhole(options["--count"], 0, MaxCount);
    if (!count) return Fail("--count must be a whole number from 0 to " + std::to_string(MaxCount));
    const auto mode = TrashCharsController::ParseMode(options["--mode"]);
    if (!mode) return Fail("--mode must be easy, middle or hard");
    const std::string& language = options["--lang"];
    if (CharConstants::GetLanguageChars(language).empty()) return Fail("no letter tables for language '" + language + "'");

    const int32_t seed = StringHash::LevelSeed(options["--pack"], static_cast<int32_t>(*level));
    CharByChanceMessenger messenger([m = *mode] { return m; });
    const std::u32string letters = messenger.GetChars(static_cast<int>(*count), seed, language);
    std::printf("%s\n", Utf8Text::Encode(letters).c_str());
    return 0;
}

const dev::DevCommandRegistration Registration({"letters", Usage, Run});

} // namespace
