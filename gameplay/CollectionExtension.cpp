/*
 * Seeds the letter shuffle from the wall clock; the remainder modulo 1000 is taken before the
 * narrowing cast, so the large millisecond count cannot overflow int32_t.
 */
#include "gameplay/CollectionExtension.h"

#include <chrono>

int32_t CollectionExtension::ClockMilliseconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}

std::shared_ptr<SubtractiveRandom> CollectionExtension::CreateTimeSeeded() {
    return std::make_shared<SubtractiveRandom>(ClockMilliseconds());
}
