// Feeds arbitrary text to the letter-set reader: a table that is accepted must be non-empty,
// hold only tile counts from 0 to the limit, answer every letter count with one of them, and
// an update with a refused text must keep the table in force.
#include "FuzzSupport.h"
#include "model/LetterSet.h"

#include <climits>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    const auto set = LetterSet::Parse(text, &error);

    LetterSet table;
    const auto before = table.Entries();
    if (table.Update(text) != set.has_value()) std::abort();
    if (!set) {
        if (error.empty() || table.Entries() != before) std::abort();
        return 0;
    }
    if (set->Entries().empty() || table.Entries() != set->Entries()) std::abort();
    for (const auto& [key, count] : set->Entries())
        if (count < 0 || count > LetterSet::MaxTileCount) std::abort();
    for (int letters : {INT_MIN, -1, 0, 1, 2, 5, 10, 11, 99, 1000, INT_MAX}) {
        const int32_t count = set->TileCount(letters);
        if (count < 0 || count > LetterSet::MaxTileCount) std::abort();
    }
    return 0;
}
