#pragma once
// The records of a JSON-lines file (the analytics stand-ins write one record a line): every
// line that parses, in order; none when the file is missing.
#include <sstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Json.h"

namespace glimmo_test {

inline std::vector<engine::Json> JsonLines(const std::string& path) {
    std::vector<engine::Json> lines;
    auto text = engine::Files::ReadFile(path);
    if (!text) return lines;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
        if (auto json = engine::ParseJson(line)) lines.push_back(*json);
    return lines;
}

} // namespace glimmo_test
