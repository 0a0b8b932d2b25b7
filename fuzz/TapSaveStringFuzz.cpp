// Feeds arbitrary text to the tap save string readers (every reveal mode's LoadData reads
// its string with one of them). Whatever reads must lie within the documented limits and
// must write back to a string that reads as the same value.
#include "FuzzSupport.h"
#include "picture/TapSaveString.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string_view text = fuzz::Text(data, size);
    using T = TapSaveString;

    if (const auto count = T::ParseCount(text)) {
        if (*count < 0 || *count > T::MaxCount) std::abort();
        if (T::ParseCount(T::CountForm(*count, T::MaxCount)) != count) std::abort();
    }
    if (const auto cars = T::ParseCars(text)) {
        if (cars->CirclePoints < 0 || cars->ClickedX.size() > T::MaxLanes) std::abort();
        for (int lane : cars->ClickedX)
            if (lane < 0) std::abort();
        if (T::ParseCars(T::FormatCars(*cars)) != cars) std::abort();
    }
    if (const auto wiper = T::ParseWiper(text)) {
        if (wiper->Alpha < 0 || wiper->Alpha > 255 || wiper->Scale < 0 || wiper->Scale > T::MaxCount ||
            wiper->Clicks < 0 || wiper->Clicks > T::MaxCount)
            std::abort();
        if (T::ParseWiper(T::FormatWiper(*wiper)) != wiper) std::abort();
    }
    return 0;
}
