#pragma once
// What a dialog that starts or waits for a purchase learns about its outcome, when it is the
// dialog on top as the store answers.
#include <string>

class ResultStore {
public:
    virtual ~ResultStore() = default;
    // Whether this dialog started the purchase of that product.
    virtual bool IsTreatment(const std::string& productId) const = 0;
    // The purchase went through and granted coins (0 for the level skip).
    virtual void TrueResult(const std::string& productId, int coins) = 0;
    // It failed, was cancelled, is still pending or could not start.
    virtual void FalseResult() = 0;
};
