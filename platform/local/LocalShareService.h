#pragma once
// The desktop stand-in of the share sheet: every share it is given is recorded in a JSON file
// (an array of {"image", "image_bytes", "text", "subject", "url"}, rewritten atomically), with
// the attached file's size at the moment of the share.
#include <string>
#include <vector>

#include "platform/IShareService.h"

class LocalShareService final : public IShareService {
public:
    static constexpr const char* FileName = "shares.json";

    struct Shared {
        ShareRequest Request;
        long long ImageBytes = -1; // -1: the file was missing
    };

    explicit LocalShareService(std::string filePath);

    void Share(const ShareRequest& request) override;

    const std::vector<Shared>& SharedList() const { return _shared; }
    static std::vector<Shared> ReadFile(const std::string& path);

private:
    std::string _path;
    std::vector<Shared> _shared;
};
