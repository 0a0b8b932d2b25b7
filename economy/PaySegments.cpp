/*
 * Scans the ascending segment prices with a small rounding tolerance: 3.50 gives 2, 60 gives 5.
 */
#include "economy/PaySegments.h"

int PaySegments::GetSegmentByPay(double price) {
    for (size_t i = 0; i < PurchaseSegmentsValues.size(); ++i)
        if (PurchaseSegmentsValues[i] >= price - 1e-9) return static_cast<int>(i) + 1;
    return static_cast<int>(PurchaseSegmentsValues.size());
}
