#pragma once
// The desktop stand-in of the address opener. Every address it is given is recorded, in order,
// in a JSON file (an array of {"kind": "url" or "review", "address": ...}, rewritten
// atomically), so a test or a player can read what the game opened. In a window it also hands
// the address to the desktop (SDL's URL opener) unless it records only.
#include <string>
#include <vector>

#include "platform/IUrlOpener.h"

class LocalUrlOpener final : public IUrlOpener {
public:
    static constexpr const char* FileName = "opened_urls.json";

    struct Opened {
        std::string Kind; // "url" or "review"
        std::string Address;
    };

    // filePath: the record; empty keeps it in memory only. recordOnly: never reach the desktop.
    LocalUrlOpener(std::string filePath, bool recordOnly);

    bool OpenUrl(const std::string& url) override;
    bool OpenReview(const std::string& storePage) override;

    void SetRecordOnly(bool recordOnly) { _recordOnly = recordOnly; }
    const std::vector<Opened>& OpenedList() const { return _opened; }
    // Reads a record file (empty when it is missing or unreadable).
    static std::vector<Opened> ReadFile(const std::string& path);

private:
    bool Record(const std::string& kind, const std::string& address);

    std::string _path;
    bool _recordOnly;
    std::vector<Opened> _opened;
};
