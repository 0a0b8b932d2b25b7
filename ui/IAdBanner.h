#pragma once
// The banner advertisement as the dialogs see it: whether it shows, and hiding and showing it.
class IAdBanner {
public:
    virtual ~IAdBanner() = default;
    virtual bool IsShowing() const = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
};
