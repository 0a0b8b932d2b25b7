// Feeds arbitrary text to the catalogue reader: it must never crash, an invalid text must
// say why and yield nothing, and every accepted pack must have a usable, unique id, a known
// type and non-negative price and version.
#include "FuzzSupport.h"
#include "packs/DataFolder.h"
#include "packs/LoadPackJson.h"

#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const LoadPackJson catalogue(fuzz::Text(data, size));
    if (!catalogue.IsValid()) {
        if (catalogue.Error().empty() || !catalogue.Infos().empty() || catalogue.Version()) std::abort();
        return 0;
    }
    if (!catalogue.Version() || catalogue.Version()->ToString().empty()) std::abort();
    std::set<std::string> ids;
    for (const Pack::Info& info : catalogue.Infos()) {
        if (!DataFolder::IsValidPackId(info.Id) || !ids.insert(info.Id).second) std::abort();
        if (info.Price < 0 || info.Version < 0) std::abort();
        if (static_cast<int>(info.Type) < 0 || static_cast<int>(info.Type) >= Pack::PackTypeCount) std::abort();
    }
    return 0;
}
