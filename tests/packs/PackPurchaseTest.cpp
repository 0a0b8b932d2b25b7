// After a download: who pays. Ownership decides, never the not-loaded flag.
#include <gtest/gtest.h>

#include "packs/PackPurchase.h"
#include "PackTestSupport.h"

namespace {

class PackPurchaseTest : public pack_test::PackFixture {
protected:
    // Each call builds a new pack on the fixture's shared save and views. The pack is handed both,
    // so it should not outlive the fixture.
    std::shared_ptr<Pack> MakePack(int price) {
        Pack::Info info;
        info.Id = "nature";
        info.Price = price;
        return std::make_shared<Pack>(info, *Save, &Views);
    }
    pack_test::FakeViews Views;
};

TEST_F(PackPurchaseTest, OutcomeAfterASuccessfulDownload) {
    // StoredNotLoad is the saved flag before the download, and FolderAfter says whether the pack's
    // files are there when the outcome is decided. The Want fields hold the expected result.
    struct Case {
        const char* Name;
        bool Owned;
        bool StoredNotLoad;
        bool FolderAfter;
        int Balance;
        int Price;
        PackPurchase::Outcome Want;
        int WantBalance;
        bool WantSecondTime;
    };
    using O = PackPurchase::Outcome;
    // A pack not yet owned is paid for: 500 - 150 leaves 350, and a price equal to the balance
    // leaves 0. An owned pack is reloaded at no cost whatever its flag says. IsSecondTime is
    // expected in one row, where the pack is owned and its files are still missing. Too small a
    // balance takes nothing.
    const Case cases[] = {
        {"buying a pack on sale", false, false, true, 500, 150, O::Bought, 350, false},
        {"price equal to the balance", false, false, true, 150, 150, O::Bought, 0, false},
        {"free pack", false, false, true, 0, 0, O::Bought, 0, false},
        {"on sale with a stale not-loaded flag is still bought", false, true, true, 500, 150, O::Bought, 350, false},
        {"owned, new archive version", true, true, true, 500, 150, O::Reloaded, 500, false},
        {"owned, folder went missing: downloaded again for free", true, false, true, 500, 150, O::Reloaded, 500, false},
        {"owned, files still missing: open without another download", true, true, false, 500, 150, O::Reloaded, 500,
         true},
        {"balance spent meanwhile", false, false, true, 100, 150, O::NotEnoughCoins, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The rows share one save and one folder, so both are cleared first. The saved values are
        // set after that, because DeleteAll would wipe them.
        Prefs->DeleteAll();
        engine::Files::RemoveAll(Dir.Path("data/nature"));
        Save->SetPurchasedPack("nature", c.Owned);
        Save->SetPackNotLoad("nature", c.StoredNotLoad);
        Money->SetMoney(c.Balance);
        auto pack = MakePack(c.Price);
        // Lists the pack before the purchase, so the check of the views at the end sees where the
        // purchase moved it.
        pack->CreatedOrDeleteView();
        // Comes after the pack was made, as a download finishes while its pack object already
        // exists.
        if (c.FolderAfter) PutPackFolder("nature");

        const auto result = PackPurchase::OnSuccessLoad(*pack, *Money);
        EXPECT_EQ(result.Kind, c.Want);
        EXPECT_EQ(Money->Money(), c.WantBalance);
        EXPECT_EQ(result.IsSecondTime, c.WantSecondTime);
        // Ownership may change from no to yes through a purchase; it is not lost in any row. The
        // pack and the save have to agree on it.
        const bool owned = c.Owned || c.Want == O::Bought;
        EXPECT_EQ(pack->Purchased(), owned);
        EXPECT_EQ(Save->GetPurchasedPack("nature"), owned);
        // Buying and reloading both clear the not-loaded flag. The refused row is left out of this
        // check.
        if (c.Want != O::NotEnoughCoins) {
            EXPECT_FALSE(Save->GetPackNotLoad("nature"));
        }
        // The result carries the amount actually charged, so it is 0 for a reload and for a
        // refusal, although the pack has a price.
        EXPECT_EQ(result.Price, c.Want == O::Bought ? c.Price : 0);
        if (c.Want == O::Bought && !c.Owned) {
            EXPECT_EQ(Views.Of("nature"), pack_test::FakeViews::List::Row);
        }
    }
}

TEST_F(PackPurchaseTest, CanAfford) {
    Money->SetMoney(100);
    // A balance equal to the price is enough, one coin less is not. The temporary pack lives until
    // the end of the statement, so passing it by reference holds.
    EXPECT_TRUE(PackPurchase::CanAfford(*MakePack(100), *Money));
    EXPECT_FALSE(PackPurchase::CanAfford(*MakePack(101), *Money));
}

} // namespace
