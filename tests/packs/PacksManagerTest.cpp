// The pack list: building it, merging newer catalogues, the sort order and the cloud restore.
#include <gtest/gtest.h>

#include "packs/LoadPackJson.h"
#include "packs/PacksManager.h"
#include "packs/SortPacksManager.h"
#include "PackTestSupport.h"

namespace {

using pack_test::Catalogue;
using pack_test::FakeViews;
using pack_test::PackSpec;
using List = FakeViews::List;

// New, Sale, Popular, Free, Paid.
const std::vector<int> TypeOrder{1, 2, 3, 0, 4};
// Passed as the second catalogue of every manager made here, so the tutorial pack comes from its
// own list rather than from the main one.
const std::string Tutorial = Catalogue("1.0", {{"tutorialPack"}});

class PacksManagerTest : public pack_test::PackFixture {
protected:
    // The manager reads purchases and click dates from Save while it builds and sorts the list, so
    // a test has to store them before calling this. The manager keeps using Save and Views, which
    // are fixture members and so outlive a manager local to a test.
    std::unique_ptr<PacksManager> Make(const std::string& catalogue) {
        return std::make_unique<PacksManager>(catalogue, Tutorial, *Save, &Views, TypeOrder);
    }
    // Ids in the manager's own order, which is what the sort checks compare.
    static std::vector<std::string> Ids(const PacksManager& m) {
        std::vector<std::string> ids;
        for (const auto& p : m.Packs()) ids.push_back(p->Id());
        return ids;
    }
    FakeViews Views;
};

TEST_F(PacksManagerTest, BuildsSortedListWithCardsAndKeepsTutorialApart) {
    Save->SetPurchasedPack("owned", true);
    auto m = Make(Catalogue("1.0", {{"free", 1, 0, 0},
                                    {"owned", 1, 0, 0},
                                    {"paid", 1, 300, 4},
                                    {"hidden", 1, 100, 1, true},
                                    {"new", 1, 200, 1},
                                    {"tutorialPack"}}));
    EXPECT_EQ(m->PacksVersion(), "1.0");
    ASSERT_TRUE(m->TutorialPack());
    EXPECT_EQ(m->TutorialPack()->Id(), "tutorialPack");
    // Types 1, 1, 0 and 4 rank 0, 0, 3 and 4 in TypeOrder. "hidden" and "new" tie and keep their
    // catalogue order; "owned" comes last although its type 0 would rank it beside "free".
    EXPECT_EQ(Ids(*m), (std::vector<std::string>{"hidden", "new", "free", "paid", "owned"}));
    EXPECT_EQ(Views.Of("owned"), List::Row);
    EXPECT_EQ(Views.Of("new"), List::Grid);
    EXPECT_EQ(Views.Of("hidden"), List::None);
    EXPECT_EQ(m->FindPack("hidden")->View(), nullptr); // still listed, no card
    // The main catalogue lists tutorialPack as well, yet it must neither join the list nor take a
    // card from it.
    EXPECT_EQ(Views.Count("take tutorialPack"), 0u);
}

TEST_F(PacksManagerTest, SortOrder) {
    using namespace std::chrono_literals;
    // Owned packs: most recent click first; never clicked last, by id.
    for (const char* id : {"o_late", "o_early", "o_never_b", "o_never_a"}) Save->SetPurchasedPack(id, true);
    // Click dates come from the fixture's clock, which reads Now, so "o_late" is stamped 500
    // seconds after "o_early".
    Now = 1700000000;
    Save->UpdatePackClickDate("o_early");
    Now = 1700000500;
    Save->UpdatePackClickDate("o_late");
    auto m = Make(Catalogue("1.0", {{"o_never_b"},
                                    {"s_paid", 1, 1, 4},
                                    {"o_early"},
                                    {"s_free", 1, 0, 0},
                                    {"s_popular", 1, 1, 3},
                                    {"o_late"},
                                    {"s_new", 1, 1, 1},
                                    {"o_never_a"},
                                    {"s_sale", 1, 1, 2},
                                    {"s_new2", 1, 1, 1}}));
    // The catalogue is shuffled on purpose: "o_never_b" stands before "o_never_a" there, so their
    // order here can come only from the ids. "s_new" and "s_new2" share a type and stay in
    // catalogue order.
    EXPECT_EQ(Ids(*m), (std::vector<std::string>{"s_new", "s_new2", "s_sale", "s_popular", "s_free", "s_paid",
                                                 "o_late", "o_early", "o_never_a", "o_never_b"}));
    // The grid shows the packs on sale in that order.
    Views.GridOrder.clear();
    // FakeViews records a move to the end by erasing the id and appending it, so moving the packs
    // on sale one after another leaves GridOrder in sort order. Owned packs must not show up in
    // it.
    m->SortNotPurchased();
    EXPECT_EQ(Views.GridOrder,
              (std::vector<std::string>{"s_new", "s_new2", "s_sale", "s_popular", "s_free", "s_paid"}));

    // Opening an owned pack's card moves it to the front of the owned ones; a pack on sale records nothing.
    Now = 1700001000;
    m->OnPackCardClick(*m->FindPack("o_never_b"));
    m->OnPackCardClick(*m->FindPack("s_free"));
    // MinValue is what a pack without a recorded click reports.
    EXPECT_EQ(Save->GetPackClickDate("s_free"), DateTime::MinValue());
    m->SortNotPurchased();
    // Six packs are on sale and fill indexes 0 to 5, so index 6 is the first owned pack. The click
    // at 1700001000 is later than that of "o_late" at 1700000500.
    EXPECT_EQ(Ids(*m)[6], "o_never_b");

    // A type the order lacks ranks after every listed type.
    SortPacksManager partial({4}, *Save);
    // A rank is the position in the list; a missing type gets the list's length, here 1.
    EXPECT_EQ(partial.Rank(4), 0);
    EXPECT_EQ(partial.Rank(1), 1);
}

TEST_F(PacksManagerTest, MergesNewerCatalogues) {
    // One merge of a single pack "p" from catalogue 1.0 to 1.1. The Want fields describe the pack,
    // its stored flag and its card afterwards.
    struct Case {
        const char* Name;
        PackSpec Before;
        bool Owned;
        bool FolderPresent;
        PackSpec After;
        int WantVersion;
        int WantPrice;
        // Compared with the stored flag, not with NotLoad(), which also looks at the folder.
        bool WantNotLoad;
        List WantList;
    };
    const Case cases[] = {
        {"same pack version: fields stay", {"p", 1, 100, 2}, false, false, {"p", 1, 999, 2}, 1, 100, false, List::Grid},
        {"higher version, on sale: fields only", {"p", 1, 100, 2}, false, false, {"p", 2, 120, 2}, 2, 120, false,
         List::Grid},
        {"higher version, owned: must download again", {"p", 1, 100, 2}, true, true, {"p", 2, 120, 2}, 2, 120, true,
         List::Row},
        {"lower version: fields stay", {"p", 3, 100, 2}, true, true, {"p", 2, 120, 2}, 3, 100, false, List::Row},
        {"hidden flip, same version: card goes", {"p", 1, 100, 2}, false, false, {"p", 1, 100, 2, true}, 1, 100,
         false, List::None},
        {"hidden flip with a new version: card goes", {"p", 1, 100, 2}, true, true, {"p", 2, 100, 2, true}, 2, 100,
         true, List::None},
        {"shown again with a new version: card comes", {"p", 1, 100, 2, true}, false, false, {"p", 2, 100, 2}, 2, 100,
         false, List::Grid},
        {"shown again, owned: card in the row", {"p", 1, 100, 2, true}, true, true, {"p", 1, 100, 2}, 1, 100, false,
         List::Row},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // All cases reuse the id "p", so preferences, recorded cards and the folder are wiped
        // first; otherwise a purchase or a not-loaded flag from one case would leak into the next.
        Prefs->DeleteAll();
        Views = FakeViews();
        engine::Files::RemoveAll(Dir.Path("data/p"));
        if (c.FolderPresent) PutPackFolder("p");
        Save->SetPurchasedPack("p", c.Owned);
        auto m = Make(Catalogue("1.0", {c.Before}));
        // The catalogue version rises in every case, so the merge always runs and the pack's own
        // version decides whether its price and version are taken over.
        EXPECT_TRUE(m->TryUpdatePacks(LoadPackJson(Catalogue("1.1", {c.After}))));
        auto p = m->FindPack("p");
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Version(), c.WantVersion);
        EXPECT_EQ(p->Price(), c.WantPrice);
        EXPECT_EQ(p->StoredNotLoad(), c.WantNotLoad);
        EXPECT_EQ(Save->GetPackNotLoad("p"), c.WantNotLoad);
        // Hidden follows the new catalogue even when the pack version is unchanged, unlike the
        // price, which stays 100 when 999 arrives under the same version.
        EXPECT_EQ(p->Hidden(), c.After.Hidden);
        EXPECT_EQ(Views.Of("p"), c.WantList);
        EXPECT_EQ(p->View() != nullptr, c.WantList != List::None);
        EXPECT_EQ(m->PacksVersion(), "1.1");
    }
}

TEST_F(PacksManagerTest, CatalogueVersionGatesTheMergeAndDroppedPacksStay) {
    auto m = Make(Catalogue("1.0", {{"a", 1, 10}, {"b", 1, 20}}));
    std::vector<std::string> versionChanges, packChanges;
    auto s1 = m->OnCatalogueVersionChanged.Subscribe(
        [&](const std::string& from, const std::string& to) { versionChanges.push_back(from + ">" + to); });
    // Id, old version and new version are joined without separators, so "a" going from 1 to 2 is
    // recorded as "a12".
    auto s2 = m->OnPackVersionChanged.Subscribe(
        [&](const std::string& id, int from, int to) { packChanges.push_back(id + std::to_string(from) + std::to_string(to)); });

    // Same version: nothing happens even though the packs differ.
    EXPECT_FALSE(m->TryUpdatePacks(LoadPackJson(Catalogue("1.0", {{"a", 5, 99}, {"c"}}))));
    EXPECT_EQ(m->FindPack("a")->Version(), 1);
    EXPECT_FALSE(m->FindPack("c"));
    // An unreadable catalogue changes nothing either.
    EXPECT_FALSE(m->TryUpdatePacks(LoadPackJson("{\"version\":\"x\"}")));

    // A new version: the new pack is appended with its card; "b", no longer listed, stays.
    EXPECT_TRUE(m->TryUpdatePacks(LoadPackJson(Catalogue("1.1", {{"a", 2, 10}, {"c", 1, 5, 1}}))));
    EXPECT_EQ(m->PacksVersion(), "1.1");
    ASSERT_TRUE(m->FindPack("c"));
    EXPECT_EQ(Views.Of("c"), List::Grid);
    ASSERT_TRUE(m->FindPack("b"));
    EXPECT_EQ(Views.Of("b"), List::Grid);
    // One entry: the two refused catalogues before it must not raise the event.
    EXPECT_EQ(versionChanges, (std::vector<std::string>{"1.0>1.1"}));
    // Neither the newly added "c" nor the retained "b" counts as a version change.
    EXPECT_EQ(packChanges, (std::vector<std::string>{"a12"}));
}

TEST_F(PacksManagerTest, NotLoadFollowsTheFolder) {
    Save->SetPurchasedPack("owned", true);
    auto m = Make(Catalogue("1.0", {{"owned"}}));
    auto p = m->FindPack("owned");
    EXPECT_TRUE(p->NotLoad()); // owned, stored flag clear, but no folder
    // The same Pack object sees the new folder at once, so NotLoad() checks the disk on each call
    // instead of remembering the answer from construction.
    PutPackFolder("owned");
    EXPECT_FALSE(p->NotLoad());
    // With the folder in place, the stored flag alone is enough to make the pack count as not
    // loaded, and it is written through to the preferences.
    p->SetNotLoad(true);
    EXPECT_TRUE(p->NotLoad());
    EXPECT_TRUE(Save->GetPackNotLoad("owned"));
}

TEST_F(PacksManagerTest, PurchasedMovesTheCardOnlyOnAChange) {
    auto m = Make(Catalogue("1.0", {{"p", 1, 50}}));
    auto p = m->FindPack("p");
    // Building the list has already recorded calls for "p"; dropping them leaves just those made
    // by SetPurchased.
    Views.Calls.clear();
    p->SetPurchased(true);
    p->SetPurchased(true);
    // The second call changes nothing, so the card moves once, but it is refreshed both times.
    EXPECT_EQ(Views.Count("to row p"), 1u);
    EXPECT_EQ(Views.Count("refresh p"), 2u);
    EXPECT_TRUE(Save->GetPurchasedPack("p"));
    EXPECT_EQ(Views.Of("p"), List::Row);
}

TEST_F(PacksManagerTest, CloudRestoreMarksOwnedPacksWithoutFilesAsNotLoaded) {
    // "here": owned with files; "gone": owned, folder deleted; "sale": on sale.
    Save->SetPurchasedPack("here", true);
    Save->SetPurchasedPack("gone", true);
    PutPackFolder("here");
    // Level 7 and the stored taps are there to be wiped: the callback below checks that they are
    // gone before the snapshot is applied.
    Save->SetCurrentLevelPack("here", 7);
    Save->SetRemainderClicks("here", "taps", true);
    auto m = Make(Catalogue("1.0", {{"here"}, {"gone"}, {"sale", 1, 100, 2}}));
    int cloudSaves = 0;
    auto saves = Save->OnCloudSaveRequested.Subscribe([&] { ++cloudSaves; });

    bool appliedWithPacksReset = false;
    // ClearAndLoad resets the packs, runs the callback that writes the snapshot, then sets the
    // not-loaded flags and cards from the result. The reset has to be checked inside the callback,
    // because the snapshot overwrites it there.
    m->ClearAndLoad([&] {
        appliedWithPacksReset = !Save->GetPurchasedPack("here") && Save->GetCurrentLevelPack("here") == 0 &&
                                Save->GetRemainderClicks("here").empty() && Views.Of("here") == List::None;
        // The snapshot owns all three, "sale" bought on another device.
        for (const char* id : {"here", "gone", "sale"}) Save->SetPurchasedPack(id, true);
        Save->SetCurrentLevelPack("here", 42, "en", false);
    });
    EXPECT_TRUE(appliedWithPacksReset);
    EXPECT_EQ(cloudSaves, 0); // the reset state is never what a cloud save would send
    // Owned with its folder still on disk, so no new download is needed. The two below are owned
    // after the restore but have no folder.
    EXPECT_FALSE(m->FindPack("here")->StoredNotLoad());
    EXPECT_EQ(Save->GetCurrentLevelPack("here"), 42);
    EXPECT_TRUE(m->FindPack("gone")->StoredNotLoad());
    EXPECT_TRUE(m->FindPack("sale")->StoredNotLoad());
    for (const char* id : {"here", "gone", "sale"}) EXPECT_EQ(Views.Of(id), List::Row) << id;
}

TEST_F(PacksManagerTest, LanguageChangeRefreshesOwnedCardsAndTheWeeklyCard) {
    Save->SetPurchasedPack("owned", true);
    auto m = Make(Catalogue("1.0", {{"owned"}, {"sale", 1, 10}}));
    // The weekly pack is not in the catalogue; it is built directly on the same Save and Views so
    // that its calls land in the same record.
    auto weekly = std::make_shared<Pack>(Pack::Info{"event_wild"}, *Save, &Views);
    weekly->CreatedOrDeleteView();
    m->SetWeeklyPack(weekly);
    Views.Calls.clear();
    m->UpdateLanguageShowProgress();
    // The whole record is compared, so a call for "sale" would fail the test. The weekly pack is
    // refreshed although it was never bought, and after the owned packs.
    EXPECT_EQ(Views.Calls, (std::vector<std::string>{"progress owned", "progress event_wild"}));
}

} // namespace
