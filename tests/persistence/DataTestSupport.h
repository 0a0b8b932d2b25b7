#pragma once
// Helpers shared by the game-data tests: a preferences file that can be closed and opened
// again, a captured log, a fixed time zone and a settable clock.
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/TempDir.h"
#include "support/LogCapture.h"

namespace data_test {

using LogCapture = glimmo_test::LogCapture;

// Sets TZ for the life of the object and restores the previous zone.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) _old = old, _had = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (_had) setenv("TZ", _old.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string _old;
    bool _had = false;
};

// A preferences file in a fresh folder; Reopen() closes it and opens it again.
class PrefsFile {
public:
    PrefsFile() { Reopen(); }
    engine::Prefs& Get() { return *_prefs; }
    void Reopen() {
        _prefs.reset();
        std::string error;
        _prefs = engine::Prefs::Open(_dir.Path("prefs.db"), &error);
        if (!_prefs) ADD_FAILURE() << "cannot open prefs: " << error;
    }
    const glimmo_test::TempDir& Dir() const { return _dir; }

private:
    glimmo_test::TempDir _dir;
    std::unique_ptr<engine::Prefs> _prefs;
};

// Seconds since the epoch of a local wall-clock time in the current TZ.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

} // namespace data_test
