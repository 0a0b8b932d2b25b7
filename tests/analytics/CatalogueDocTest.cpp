// docs/ANALYTICS.md lists every event key and profile attribute of AnalyticKeys with the files
// that send it; this test builds the table from the sources and compares, so the document
// cannot drift (on a difference it prints the table as it should read).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Files.h"

namespace {

namespace fs = std::filesystem;
// The build passes the source root in, so the test reads the sources themselves and does not
// depend on the working directory.
const std::string Source = GLIMMO_SOURCE_DIR;

// The cast matters because isalnum is undefined for negative values, which a plain char can hold
// in non-ASCII text.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// word occurs in text with no identifier character right before or after it.
bool HasWord(const std::string& text, const std::string& word, bool checkBefore = true) {
    // A rejected hit moves the search on by one character, so a longer name such as OpenGameTwice
    // does not hide a later plain OpenGame.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = !checkBefore || at == 0 || !IsWordChar(text[at - 1]);
        const bool after = at + word.size() >= text.size() || !IsWordChar(text[at + word.size()]);
        if (before && after) return true;
    }
    return false;
}

// Works in three steps: collect the keys from the header in their order there, load the sources of
// the listed folders, then find for each key the .cpp files that send it. The result must match
// the document byte for byte, so every order in it has to be fixed.
std::string ExpectedTable() {
    struct Key {
        std::string Const, Value, Kind;
    };
    std::vector<Key> keys;
    std::istringstream header(engine::Files::ReadFile(Source + "/analytics/AnalyticKeys.h").value_or(""));
    // Captures the constant's name and its text. The raw string needs its own delimiter because
    // the pattern contains a parenthesis followed by a quote, which would end a plain one.
    const std::regex constant(R"re(static constexpr const char\* (\w+) = "([^"]+)";)re");
    std::string section;
    for (std::string line; std::getline(header, line);) {
        const size_t first = line.find_first_not_of(' ');
        const std::string s = first == std::string::npos ? "" : line.substr(first);
        // A section opens at exactly this comment line and ends at the next blank line. Constants
        // outside a section are left out, so a blank line inside a group would drop the rest of
        // that group.
        if (s == "// Event keys.") section = "event";
        else if (s == "// Profile attributes.") section = "attribute";
        else if (s.empty()) section.clear();
        else if (std::smatch m; !section.empty() && std::regex_search(s, m, constant) && m.position(0) == 0)
            keys.push_back({m[1], m[2], section});
    }
    // Each folder must exist, because the directory iterator throws on a missing one. Keys sent
    // from a folder not named here would read as not sent.
    const char* folders[] = {"ads", "analytics", "app", "config", "economy", "events", "gameplay",
                             "localization", "packs", "persistence", "picture", "tutorials", "ui"};
    std::map<std::string, std::string> files; // relative path -> text (sorted)
    for (const char* folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(Source + "/" + folder)) {
            const std::string path = entry.path().string();
            if (!entry.is_regular_file() || !(path.ends_with(".cpp") || path.ends_with(".h"))) continue;
            // Forward slashes on every platform, so the prefix tests below and the printed paths
            // stay the same.
            std::string rel = fs::relative(entry.path(), Source).generic_string();
            // The file that defines the keys and the logging handler mention them without being
            // senders.
            if (rel == "analytics/AnalyticKeys.h" || rel == "analytics/AnalyticKeys.cpp" ||
                rel == "analytics/DummyHandler.cpp" || rel == "analytics/DummyHandler.h")
                continue;
            files[rel] = engine::Files::ReadFile(path).value_or("");
        }
    std::string table = "| key | kind | sent from |\n| --- | --- | --- |\n";
    for (const Key& key : keys) {
        std::vector<std::string> sent;
        // One file can be reached through several record classes but is listed once.
        auto add = [&sent](const std::string& f) {
            if (std::find(sent.begin(), sent.end(), f) == sent.end()) sent.push_back(f);
        };
        for (const auto& [path, text] : files) {
            // Headers are loaded but never count as senders. The character before the match is not
            // checked, only the one after it, so one constant's name cannot match as the start of
            // a longer one.
            if (!path.ends_with(".cpp") || !HasWord(text, "AnalyticKeys::" + key.Const, false)) continue;
            const std::string cls = fs::path(path).stem().string();
            // Record classes only build a record, so the key is credited to the .cpp files outside
            // analytics that name the class. This relies on the file being named after its class:
            // a key in EventAnalyticPictureTap.cpp is listed under the files that mention
            // EventAnalyticPictureTap.
            if (path.starts_with("analytics/") && (cls.starts_with("EventAnalytic") || cls == "AnalyticHelper")) {
                for (const auto& [user, userText] : files)
                    if (!user.starts_with("analytics/") && user.ends_with(".cpp") && HasWord(userText, cls)) add(user);
            } else {
                add(path);
            }
        }
        // Files found through a class are added between direct ones, so the list needs sorting
        // again.
        std::sort(sent.begin(), sent.end());
        std::string where;
        for (const std::string& f : sent) where += (where.empty() ? "`" : ", `") + f + "`";
        table += "| \"" + key.Value + "\" | " + key.Kind + " | " + (where.empty() ? "not sent" : where) + " |\n";
    }
    return table;
}

TEST(CatalogueDoc, TheDocumentListsEveryRecordWhereTheSourcesSendIt) {
    const std::string doc = engine::Files::ReadFile(Source + "/docs/ANALYTICS.md").value_or("");
    // The start marker includes its line break and the end marker does not take the one before it,
    // so the text between them is the table with its final line break, just as ExpectedTable()
    // builds it.
    const std::string begin = "<!-- catalogue:begin -->\n", end = "<!-- catalogue:end -->";
    const size_t from = doc.find(begin), to = doc.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string table = doc.substr(from + begin.size(), to - from - begin.size());
    const std::string expected = ExpectedTable();
    EXPECT_EQ(table, expected) << "docs/ANALYTICS.md should read, between its markers:\n" << expected;
    // Guards the scan itself: if it found no keys, a document with only the heading rows would
    // still match. The closing bar is left out, so further senders may follow in that row.
    EXPECT_NE(expected.find("\"rate_click\" | event | `economy/BeggarDialogSlider.cpp`"), std::string::npos);
}

} // namespace
