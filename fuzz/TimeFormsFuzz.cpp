// Feeds arbitrary text to the stored date, duration and money readers. Beyond "no crash":
// a date that reads writes back as the same text and has a week start at or before it, a
// duration that reads survives a write/read round trip, and a money amount that reads is a
// finite number that reads back from its own invariant text.
#include "FuzzSupport.h"
#include "model/TimeForms.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string_view text = fuzz::Text(data, size);

    if (const auto date = TimeForms::ParseDate(text)) {
        if (TimeForms::FormatDate(*date) != text) std::abort();
        if (TimeForms::WeekStart(*date) > *date) std::abort();
    }
    if (const auto span = TimeForms::ParseDuration(text)) {
        const auto back = TimeForms::ParseDuration(TimeForms::FormatDuration(*span));
        if (!back || back->Ticks != span->Ticks) std::abort();
    }
    for (const char* separator : {",", ".", "\xC2\xA0", ""}) {
        if (const auto money = TimeForms::ParseMoney(text, separator)) {
            if (!std::isfinite(*money)) std::abort();
            if (!TimeForms::ParseMoney(TimeForms::FormatMoney(*money), ".")) std::abort();
        }
    }
    return 0;
}
