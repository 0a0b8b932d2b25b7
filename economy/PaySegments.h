#pragma once
// Ranks a price into one of the five payer segments, by the prices of the regular products.
#include <array>

class PaySegments {
public:
    static constexpr std::array<double, 5> PurchaseSegmentsValues = {1.99, 4.99, 9.99, 19.99, 49.99};
    // 1-based position of the first segment value at or above the price; 5 above them all.
    static int GetSegmentByPay(double price);
};
