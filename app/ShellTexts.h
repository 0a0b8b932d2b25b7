#pragma once
// English texts of the localization keys the shell shows, in force until the string tables
// of the seven languages are wired to the application context. An unknown key reads as
// itself, so a missing text is visible instead of blank.
#include <string>

class ShellTexts {
public:
    static std::string English(const std::string& key);
};
