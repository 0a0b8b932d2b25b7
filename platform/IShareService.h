#pragma once
// The platform's share sheet: a text, a subject, an address and an attached image file. What
// the player does with the sheet is the platform's; the game learns nothing of it.
#include <string>

struct ShareRequest {
    std::string ImagePath; // a PNG file in the data folder
    std::string Text;
    std::string Subject;
    std::string Url;
};

class IShareService {
public:
    virtual ~IShareService() = default;
    virtual void Share(const ShareRequest& request) = 0;
};
