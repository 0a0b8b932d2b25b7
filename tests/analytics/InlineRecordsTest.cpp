// The records of the letters, the tutorials and the picture taps: key, services and the
// parameters in the catalogue's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/EventAnalyticPictureTap.h"
#include "analytics/EventAnalyticRemoveLetter.h"
#include "analytics/EventAnalyticSelectLetter.h"
#include "analytics/EventAnalyticTutorialStarted.h"

namespace {

// Puts key, mask and parameters in one line, in the container's order, so a single comparison
// catches a wrong name, value, service or position.
std::string Shape(const AnalyticEventContainer& record) {
    std::string out = record.Key + " " + std::to_string(record.Mask) + ":";
    for (const auto& [name, value] : record.Container) out += " " + name + "=" + AnalyticValues::Text(value);
    return out;
}

TEST(InlineRecords, KeysServicesAndParametersInOrder) {
    // Filled by position, so a field moved within the struct would shift the values and show up in
    // the last row.
    PictureTapAnalyticInfo tap{"animals", 3, 120, "clicks", "en", false, "2", "cat", "paid"};
    // Each row pairs a built record with its expected text. The number after the key is the
    // service mask: the letter and tutorial records go to Metrica alone (1), the picture tap to
    // both services (3).
    const std::pair<std::string, std::string> rows[] = {
        {Shape(EventAnalyticSelectLetter("animals", 3, "en", "clicks", "c", true, "cat")),
         "select_letter 1: pack=animals level=3 language=en mechanics=clicks letter=c isSuccess=true word=cat"},
        {Shape(EventAnalyticRemoveLetter(false, "a")), "remove_letter 1: isClickDelete=false letter=a"},
        {Shape(EventAnalyticTutorialStarted("puck")), "tutorial_started 1: mechanics=puck"},
        {Shape(EventAnalyticPictureTap(tap)),
         "picture_tap 3: pack=animals level=3 moneyLeft=120 mechanics=clicks language=en isEvent=false freeTaps=2 "
         "word=cat type=paid"},
    };
    // EXPECT rather than ASSERT, so one run reports every row that differs.
    for (const auto& [got, want] : rows) EXPECT_EQ(got, want);
}

} // namespace
