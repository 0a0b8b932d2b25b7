// Catalogue texts: dotted versions, the names that may become folders, and the reader.
#include <gtest/gtest.h>

#include "packs/CatalogueVersion.h"
#include "packs/DataFolder.h"
#include "packs/LoadPackJson.h"
#include "PackTestSupport.h"

namespace {

// Components are compared as numbers: 1.5 is below 1.10 because 5 < 10, although as text it would
// sort after it. When one version runs out first, the shorter is lower, even if the extra part is
// zero: 1.0 < 1.0.0.
TEST(CatalogueVersionTest, ComparesComponentByComponentAsNumbers) {
    struct Case {
        const char* Lower;
        const char* Higher;
    };
    for (const Case& c : {Case{"1.5", "1.10"}, Case{"1.9.9", "1.10"}, Case{"1.0", "1.0.1"}, Case{"1.0", "1.0.0"},
                          Case{"0.99.99.99", "1.0"}, Case{"2.3.4.5", "2.3.4.6"}, Case{"1.2", "10.0"}}) {
        auto lower = CatalogueVersion::Parse(c.Lower);
        auto higher = CatalogueVersion::Parse(c.Higher);
        ASSERT_TRUE(lower && higher) << c.Lower << " / " << c.Higher;
        EXPECT_LT(*lower, *higher) << c.Lower << " < " << c.Higher;
        EXPECT_GT(*higher, *lower);
        EXPECT_NE(*lower, *higher);
    }
    EXPECT_EQ(*CatalogueVersion::Parse("1.10.0"), *CatalogueVersion::Parse("1.10.0"));
    // Leading zeros are lost because the parts are kept as numbers, so ToString may differ from
    // the text that was parsed.
    EXPECT_EQ(CatalogueVersion::Parse("01.002")->ToString(), "1.2");
}

TEST(CatalogueVersionTest, RefusesWhatIsNotTwoToFourWholeNumbers) {
    // No signs, spaces or letters are tolerated around or inside the parts. 4294967296 is 2^32,
    // one more than an unsigned 32-bit part can hold, and has to be refused instead of wrapping to
    // 0.
    for (const char* bad : {"", "1", "1.", ".1", "1..2", "1.2.3.4.5", "1.-2", "+1.2", "1.2a", " 1.2", "1.2 ", "1,2",
                            "v1.2", "1.99999999999", "1.4294967296", "1.2.\n"}) {
        EXPECT_FALSE(CatalogueVersion::Parse(bad)) << '"' << bad << '"';
    }
}

TEST(DataFolderTest, OnlyPlainNamesBecomeFolders) {
    for (const char* good : {"animals", "food", "tutorialPack", "event_wild", "pack-2", "A1", "x"})
        EXPECT_TRUE(DataFolder::IsValidPackId(good)) << good;
    // One character over the limit, so the length is the sole reason for refusing it.
    const std::string tooLong(DataFolder::MaxNameLength + 1, 'a');
    // The elements are std::string because "a\0b" with length 3 would end at the zero byte as a C
    // string and pass as "a". The names at the end of the list have harmless characters but are
    // reserved, in whatever case they are written: both GameState and gamestate fail.
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "../x", "a/b", "a\\b", "/abs", "a b", "a.b", "Животные", "caf\xc3\xa9",
                                  std::string("a\0b", 3), tooLong, "GameState", "gamestate", "LocalCache", "cache",
                                  "config", "CLOUD"})
        EXPECT_FALSE(DataFolder::IsValidPackId(bad)) << bad;
    EXPECT_TRUE(DataFolder::IsValidNameCard("cat_2"));
    EXPECT_FALSE(DataFolder::IsValidNameCard("../cat"));
    // A path built from a bad name is the empty string, so callers have to check for empty before
    // using it. PicturePath does the same when only the picture name is bad.
    EXPECT_EQ(DataFolder::PackPath("../x"), "");
    EXPECT_EQ(DataFolder::PicturePath("animals", "../../etc/passwd"), "");
}

TEST(DataFolderTest, AddressForms) {
    EXPECT_TRUE(DataFolder::IsFileUrl("file/animals"));
    EXPECT_TRUE(DataFolder::IsFileUrl("file"));
    EXPECT_FALSE(DataFolder::IsFileUrl("files/animals"));
    EXPECT_FALSE(DataFolder::IsFileUrl("file:///animals"));
    EXPECT_FALSE(DataFolder::IsFileUrl("/file/animals"));
    EXPECT_TRUE(DataFolder::IsWebUrl("http://host/a.zip"));
    EXPECT_TRUE(DataFolder::IsWebUrl("HTTPS://host/a.zip"));
    for (const char* bad : {"ftp://host/a.zip", "file:///etc/passwd", "http://", "host/a.zip", "", "javascript:x"})
        EXPECT_FALSE(DataFolder::IsWebUrl(bad)) << bad;
}

class LoadPackJsonTest : public pack_test::PackFixture {};

TEST_F(LoadPackJsonTest, ReadsEveryMemberAndZeroesAbsentOnes) {
    LoadPackJson json(R"({"version":"1.2.0","packs":[
        {"id":"nature","version":3,"url_zip":"http://h/n.zip","url_icon":"http://h/n.png","url_promo":"promo_n",
         "price":150,"type":2,"hidden":true,"title":{"en":"Nature","ru":"Природа"},"description":{"en":"Green"},
         "sha256":"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"id":"bare"}]})");
    ASSERT_TRUE(json.IsValid()) << json.Error();
    EXPECT_EQ(json.VersionConfig(), "1.2.0");
    auto packs = json.LoadPacksJson(*Save);
    ASSERT_EQ(packs.size(), 2u);
    const Pack& n = *packs[0];
    EXPECT_EQ(n.Id(), "nature");
    EXPECT_EQ(n.Version(), 3);
    EXPECT_EQ(n.UrlZip(), "http://h/n.zip");
    EXPECT_EQ(n.UrlIcon(), "http://h/n.png");
    EXPECT_EQ(n.UrlPromo(), "promo_n");
    EXPECT_EQ(n.Price(), 150);
    // The number 2 in the JSON becomes Sale; a missing type becomes Free further down.
    EXPECT_EQ(n.Type(), Pack::PackType::Sale);
    EXPECT_TRUE(n.Hidden());
    EXPECT_EQ(n.Title(), "Nature");
    // Changing the language after loading changes the title, so a pack keeps all its translations
    // and picks one at each call.
    Language = "ru";
    EXPECT_EQ(n.Title(), "Природа");
    EXPECT_EQ(n.Description(), "Green"); // no Russian text: the English one
    // The checksum was given in capitals and is stored in lower case.
    EXPECT_EQ(n.Fields().Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const Pack& b = *packs[1];
    EXPECT_EQ(b.Version(), 0);
    EXPECT_EQ(b.Price(), 0);
    EXPECT_EQ(b.Type(), Pack::PackType::Free);
    EXPECT_FALSE(b.Hidden());
    EXPECT_EQ(b.UrlZip(), "");
    EXPECT_EQ(b.Title(), "");
    EXPECT_EQ(b.Fields().Sha256, ""); // no checksum: the download is taken as it comes
    // LoadPack returns the first entry of the list.
    EXPECT_EQ(json.LoadPack(*Save)->Id(), "nature");
}

TEST_F(LoadPackJsonTest, DropsEntriesThatCannotBeUsed) {
    // A bad entry is dropped alone and the rest of the list stays. A repeated id keeps its first
    // entry, so the second "ok1" with price 5 is lost. Prices must be whole, not negative and
    // within range, which 4294967296 is not. A checksum that is present but malformed drops the
    // pack instead of being treated as absent; null does count as absent.
    LoadPackJson json(R"({"version":"1.0","packs":[
        {"id":"ok1"}, 7, {"id":"../escape"}, {"id":"GameState"}, {"id":""}, {"id":"ok1","price":5},
        {"id":"negative","price":-10}, {"id":"fraction","price":1.5}, {"id":"huge","price":4294967296},
        {"id":"flagprice","price":true}, {"id":"oldv","version":-1},
        {"id":"oddtype","type":9}, {"id":"ok2","price":"40"}, {"id":"shortsum","sha256":"abc"},
        {"id":"numbersum","sha256":5}, {"id":"nullsum","sha256":null}]})");
    ASSERT_TRUE(json.IsValid());
    std::vector<std::string> ids;
    for (const auto& info : json.Infos()) ids.push_back(info.Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"ok1", "oddtype", "ok2", "nullsum"}));
    EXPECT_TRUE(Logged("pack \"shortsum\" has a bad sha256"));
    // An unknown type number falls back to Paid, so type 9 does not cost the pack its place.
    EXPECT_EQ(json.Infos()[1].Type, Pack::PackType::Paid);
    // A price written as a string is still read as a number.
    EXPECT_EQ(json.Infos()[2].Price, 40);
    EXPECT_TRUE(Logged("\"../escape\" is not a valid pack id"));
}

TEST_F(LoadPackJsonTest, RefusesTextsThatAreNoCatalogue) {
    // The version must be a string of at least two parts: the number 1.5 and the string "1" both
    // fail. A packs member of the wrong kind makes the whole text invalid, while leaving it out
    // does not.
    for (const char* bad : {"", "not json", "[]", R"({"packs":[]})", R"({"version":1.5,"packs":[]})",
                            R"({"version":"1.5.x","packs":[]})", R"({"version":"1","packs":[]})",
                            R"({"version":"1.5","packs":{}})"}) {
        LoadPackJson json(bad);
        EXPECT_FALSE(json.IsValid()) << bad;
        EXPECT_FALSE(json.Error().empty());
        EXPECT_TRUE(json.Infos().empty());
        // After a refused text the reader is still usable: it has an error message, an empty list
        // and a null first pack.
        EXPECT_EQ(json.LoadPack(*Save), nullptr);
    }
    EXPECT_TRUE(LoadPackJson(R"({"version":"2.0"})").IsValid()); // no packs: an empty list
}

TEST_F(LoadPackJsonTest, NewPackReadsItsStoredFlags) {
    // The flags are stored before the pack is made, because a new pack takes them from Save under
    // its id.
    Save->SetPurchasedPack("nature", true);
    Save->SetPackNotLoad("nature", true);
    // The reader is a temporary that is gone after this statement, so the pack must not depend on
    // it.
    auto pack = LoadPackJson(R"({"version":"1.0","packs":[{"id":"nature"}]})").LoadPack(*Save);
    EXPECT_TRUE(pack->Purchased());
    EXPECT_TRUE(pack->StoredNotLoad());
}

} // namespace
