// Feeds arbitrary bytes to the pack archive reader: opening, listing, the entry name check and
// reading every entry (with a small cap so that one run stays fast) must never crash.
#include "engine/Log.h"
#include "engine/ZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string error;
    auto zip = engine::ZipArchive::OpenMemory(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!zip) return 0;
    zip->SetMaxEntrySize(1 << 20);
    for (const std::string& name : zip->EntryNames()) {
        (void)engine::ZipArchive::IsSafeEntryName(name);
        auto bytes = zip->ReadEntry(name, &error);
        if (bytes && bytes->size() > (1u << 20)) __builtin_trap(); // the cap must hold
    }
    return 0;
}
