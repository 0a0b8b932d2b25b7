/*
 * Settles one tap purchase at a time, by coins, rewarded video or promotional offer. TryBuyClick
 * blocks, takes a new ticket and picks the route; the dialog callbacks carry that ticket, so an
 * outcome arriving after Reset, a newer purchase or destruction is ignored.
 */
#include "picture/TapPurchase.h"

#include <algorithm>

namespace {
constexpr const char* PlaceGame = "game";
constexpr const char* SinkSource = "sinkCoins";
constexpr const char* SinkItem = "tapHintUse";
constexpr const char* OfferDialog = "offerRewardedNotEnoughCoins";
} // namespace

TapPurchase::TapPurchase(const PictureServices& services, Wallet wallet)
    : _services(services), _wallet(std::move(wallet)) {}

TapPurchase::~TapPurchase() = default;

TapPurchase::Route TapPurchase::Choose(bool canShowAd, bool adsActive, int64_t balance, int cost) {
    // With an ad ready and ads on, balance 50 and cost 80 leave -30 and give VideoOffer; balance
    // 80 leaves 0 and gives Coins.
    if (!canShowAd || balance - cost >= 0 || !adsActive) return Route::Coins;
    return Route::VideoOffer;
}

std::function<bool()> TapPurchase::Current(uint64_t ticket) const {
    std::weak_ptr<int> life = _life;
    // The life token is tested first: once the object is gone, the check stops before it reads
    // _ticket through this.
    return [life, ticket, this] { return !life.expired() && _ticket == ticket; };
}

void TapPurchase::Reset() {
    // Advancing the ticket makes every callback still pending fail its check.
    ++_ticket;
    _blocked = false;
}

void TapPurchase::Unblock(uint64_t ticket) {
    if (_ticket == ticket) _blocked = false;
}

void TapPurchase::TryBuyClick(OnSuccess onSuccess, int cost) {
    cost = std::max(0, cost);
    _blocked = true;
    const uint64_t ticket = ++_ticket;
    const bool canShowAd = _services.CanShowRewardedClick && _services.CanShowRewardedClick();
    const bool adsActive = _wallet.AdsActive && _wallet.AdsActive();
    if (!canShowAd && adsActive && _services.ReportNoRewardedVideo) _services.ReportNoRewardedVideo(PlaceGame);
    const int64_t balance = _wallet.Balance ? _wallet.Balance() : 0;
    if (Choose(canShowAd, adsActive, balance, cost) == Route::Coins) {
        BuyWithCoins(onSuccess, cost, ticket);
        return;
    }
    auto current = Current(ticket);
    _services.ShowVideoTapDialog([this, current, ticket, onSuccess](bool watched) {
        if (!current()) return;
        if (watched) {
            // Runs while still blocked. If it calls Reset or starts another purchase, the ticket
            // moves on and the Unblock below leaves the newer state alone.
            if (onSuccess) onSuccess(ImageClickInfo::Type::Rewarded);
        } else if (_services.ReportOfferDialog) {
            _services.ReportOfferDialog(OfferDialog);
        }
        Unblock(ticket);
    });
}

void TapPurchase::BuyWithCoins(const OnSuccess& onSuccess, int cost, uint64_t ticket) {
    auto current = Current(ticket);
    // Captures by value because the dialog's callback may run after this method returns. The block
    // stays until that callback comes.
    auto offer = [this, current, ticket] {
        _services.ShowPromoOffer([this, current, ticket] {
            if (current()) Unblock(ticket);
        });
    };
    const auto balance = [this]() -> int64_t { return _wallet.Balance ? _wallet.Balance() : 0; };
    if (balance() < cost) {
        offer();
        return;
    }
    bool ran = _services.ButtonInterlock([&] {
        // The balance is read again inside the interlock, so the decision and the charge rest on
        // its current value. A shortfall here still counts as having run, which leaves unblocking
        // to the offer's callback.
        if (balance() < cost) {
            offer();
            return;
        }
        if (_wallet.SetBalance) _wallet.SetBalance(balance() - cost);
        if (_services.ReportCoinsSpent) _services.ReportCoinsSpent(SinkSource, SinkItem, cost);
        if (onSuccess) onSuccess(ImageClickInfo::Type::Paid);
        Unblock(ticket);
    });
    // Another guarded action was running and the purchase was dropped: nothing will settle
    // it, so the picture takes taps again at once.
    if (!ran) Unblock(ticket);
}
