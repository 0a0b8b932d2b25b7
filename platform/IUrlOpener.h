#pragma once
// The platform's address opener: a web page, the store page or the mail composer ("mailto:"),
// and the store's review of the game. Both answer whether the platform took the address.
#include <string>

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    virtual bool OpenUrl(const std::string& url) = 0;
    // The store's review of the game, from its store page address.
    virtual bool OpenReview(const std::string& storePage) = 0;
};
