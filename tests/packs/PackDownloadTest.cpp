// Pack downloads against a real HTTP server on 127.0.0.1: unpacking, every kind of failure,
// cancelling, built-in packs, and the percentage the dialog shows.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/Sha256.h"
#include "packs/DataFolder.h"
#include "packs/PackManager.h"
#include "packs/PackRules.h"
#include "PackTestSupport.h"
#include "support/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;
using engine::Files;
using pack_test::PackArchive;

TEST(PackLoadProgressTest, PercentTextIsTruncated) {
    struct Case {
        float Fraction;
        const char* Text;
    };
    // 0.29f is stored just below 0.29, so taking it times 100 in double gives 28.9999992 and a
    // plain cut would show 28. The row demands 29, so whoever changes the arithmetic has to keep
    // that case. 0.005f is half a percent and must show 0.
    for (const Case& c : {Case{0.0f, "0 %"}, Case{0.37f, "37 %"}, Case{0.29f, "29 %"}, Case{0.999f, "99 %"},
                          Case{0.9999f, "99 %"}, Case{1.0f, "100 %"}, Case{0.005f, "0 %"}, Case{-0.5f, "0 %"},
                          Case{1.5f, "100 %"}, Case{std::numeric_limits<float>::quiet_NaN(), "0 %"}}) {
        const auto p = PackLoadProgress::From(c.Fraction);
        EXPECT_EQ(p.Text, c.Text) << c.Fraction;
        // NaN compares false with both bounds, so this pair also shows that the NaN row came out
        // as a real number and not just with the right text.
        EXPECT_GE(p.Fraction, 0.0f);
        EXPECT_LE(p.Fraction, 1.0f);
    }
    // The keys are compared by content with STREQ, since EXPECT_EQ on two char pointers would
    // compare their addresses.
    EXPECT_STREQ(PackLoadErrorKeys::Body(PackLoadError::DiskFull), "disk_full");
    EXPECT_STREQ(PackLoadErrorKeys::Body(PackLoadError::Network), "error_dialog_content");
    EXPECT_STREQ(PackLoadErrorKeys::Body(PackLoadError::BadArchive), "pack_damaged");
}

// What one download reported.
struct Report {
    // Counters instead of flags, so a callback that fires twice shows as 2 and fails a check for
    // exactly one.
    int Started = 0;
    int Successes = 0;
    // Kept in order of arrival. Comparing the whole vector with a one-element vector checks the
    // kind of error and also that it was reported once.
    std::vector<PackLoadError> Failures;
    std::vector<PackLoadProgress> Progress;
    // A start or a progress step is no answer. The waiting loops stop stepping frames when this
    // turns true, so a load that was stopped has to be waited for in another way.
    bool Finished() const { return Successes > 0 || !Failures.empty(); }
};

// A real web client and pack manager run on frames that the test steps by hand. A test starts a
// load with callbacks that write into a Report, then steps F until the report holds an answer. The
// transfer takes real time, while the waits inside the manager are measured on the clock in F.
class PackDownloadTest : public pack_test::PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        Web = std::make_unique<engine::WebClient>(F.Dispatcher);
        PackManagerSettings settings;
        // Short, so that the stalled case fails quickly: its server waits 3.0 s. Servers that
        // deliver slowly on purpose must keep their pauses below this value.
        settings.TimeoutSeconds = 0.5;
        settings.ConnectTimeoutSeconds = 0.5;
        // Without a wait, success is reported once the pack is in place. Tests about the wait
        // build a manager of their own.
        settings.SuccessDelaySeconds = 0;
        // Low limits let small archives break them: the failure table uses 26 entries against
        // these 20, and one file of 100000 bytes against 65536.
        settings.Unpack.MaxEntries = 20;
        settings.Unpack.MaxUnpackedBytes = 64 * 1024;
        Manager = std::make_unique<PackManager>(*Web, F.Scheduler, settings);
    }
    void TearDown() override {
        // The manager was built on *Web, so it goes first. The client follows while F, whose
        // dispatcher it was given, still exists, and the base fixture is torn down last.
        Manager.reset();
        Web.reset();
        PackFixture::TearDown();
    }

    // The callbacks keep a reference to r, so r has to stay alive until the load has answered or
    // has been stopped.
    PackLoadCallbacks Record(Report& r) {
        PackLoadCallbacks c;
        c.OnStarted = [&r] { ++r.Started; };
        c.OnProgress = [&r](const PackLoadProgress& p) { r.Progress.push_back(p); };
        c.OnSuccess = [&r] { ++r.Successes; };
        c.OnFailure = [&r](PackLoadError e) { r.Failures.push_back(e); };
        return c;
    }
    // Starts a load and steps frames until it succeeds or fails. The handle is dropped, which does
    // not stop the load. If no answer comes in time the test is marked as failed, but the report
    // is still returned, so the caller's own checks run too.
    Report Download(const std::string& id, const std::string& url) {
        Report r;
        Manager->LoadPackZip(id, url, Record(r));
        EXPECT_TRUE(F.Until([&] { return r.Finished(); })) << "no answer for " << url;
        return r;
    }
    // Nothing of the pack is anywhere: no folder, no temporary folder, no archive.
    void ExpectNoTrace(const std::string& id) {
        // These are EXPECTs, so one leftover does not hide the others. Success tests can't use
        // this method, because they leave the pack folder in place.
        EXPECT_FALSE(PackManager::Exists(id));
        EXPECT_FALSE(Files::Exists(DataFolder::UnpackTempPath(id)));
        EXPECT_FALSE(Files::Exists(DataFolder::DownloadZipPath(id)));
        // The .part name stands beside the final one so that a half-written download counts as a
        // trace too.
        EXPECT_FALSE(Files::Exists(DataFolder::DownloadZipPath(id) + ".part"));
    }

    pack_test::Frames F; // before the web client, which hands results to its queue
    std::unique_ptr<engine::WebClient> Web;
    std::unique_ptr<PackManager> Manager;
    // Destroyed before the members above it, but TearDown has emptied the two pointers by then, so
    // the server outlives the client that talks to it.
    LocalHttpServer Server;
};

TEST_F(PackDownloadTest, DownloadsAndUnpacksIntoThePackFolder) {
    Server.Serve("/packs/nature.zip", PackArchive({"tree", "leaf"}));
    std::vector<std::string> done;
    // OnLoadDone belongs to the manager and carries the pack's id, while the callbacks in Report
    // belong to a single load. Both have to fire once here.
    auto sub = Manager->OnLoadDone.Subscribe([&](const std::string& id) { done.push_back(id); });
    const Report r = Download("nature", Server.Url("/packs/nature.zip"));
    EXPECT_EQ(r.Started, 1);
    EXPECT_EQ(r.Successes, 1);
    EXPECT_TRUE(r.Failures.empty());
    ASSERT_FALSE(r.Progress.empty());
    // Because the text is cut off, a last step of 0.999 would read "99 %" and fail. The final
    // progress has to be a full 1.
    EXPECT_EQ(r.Progress.back().Text, "100 %");
    EXPECT_EQ(done, (std::vector<std::string>{"nature"}));
    EXPECT_TRUE(PackManager::Exists("nature"));
    // Compares the bytes, so a picture that was unpacked short or changed fails even though its
    // file exists.
    EXPECT_EQ(Files::ReadFile(DataFolder::PicturePath("nature", "leaf")), pack_test::TinyPicture());
    EXPECT_TRUE(Files::Exists(DataFolder::LevelsPath("nature")));
    // The archive and the temporary folder must be gone after a success as well, not just after a
    // failure.
    EXPECT_FALSE(Files::Exists(DataFolder::DownloadZipPath("nature")));
    EXPECT_FALSE(Files::Exists(DataFolder::UnpackTempPath("nature")));
}

TEST_F(PackDownloadTest, SuccessWaitsBeforeReporting) {
    // The fixture's manager reports without delay, so it is replaced by one with a wait of 2 s.
    // The limits not set here keep the defaults of PackManagerSettings.
    Manager.reset();
    PackManagerSettings settings;
    settings.SuccessDelaySeconds = 2;
    Manager = std::make_unique<PackManager>(*Web, F.Scheduler, settings);
    Server.Serve("/p.zip", PackArchive());
    Report r;
    std::vector<std::string> done;
    auto sub = Manager->OnLoadDone.Subscribe([&](const std::string& id) { done.push_back(id); });
    Manager->LoadPack("p", Server.Url("/p.zip"), Record(r));
    // OnLoadDone fires when the pack is in place, before the wait. That makes it the starting
    // point for the measurement, free of the time the download took.
    ASSERT_TRUE(F.Until([&] { return !done.empty(); }));
    const double inPlaceAt = F.Clock.Time().RealTime;
    ASSERT_TRUE(F.Until([&] { return r.Successes > 0; }));
    // Both times come from the clock in F, not from the computer's clock. The tolerance of 0.1 s
    // leaves room for the wait ending on a whole frame.
    EXPECT_NEAR(F.Clock.Time().RealTime - inPlaceAt, 2.0, 0.1);
}

TEST_F(PackDownloadTest, ReplacesAnOlderVersionOnlyWhenTheNewOneIsComplete) {
    PutPackFolder("nature");
    // A marker that neither archive contains. As long as it exists the old folder is untouched;
    // once it is gone the folder was replaced and not merged into.
    Files::WriteFileAtomic(Dir.Path("data/nature/old.jpg"), "old");
    // A broken new archive leaves the old folder as it was.
    Server.Serve("/bad.zip", "not a zip at all");
    EXPECT_EQ(Download("nature", Server.Url("/bad.zip")).Failures, std::vector<PackLoadError>{PackLoadError::BadArchive});
    EXPECT_TRUE(Files::Exists(Dir.Path("data/nature/old.jpg")));
    // A good one replaces it entirely.
    Server.Serve("/good.zip", PackArchive({"new"}));
    EXPECT_EQ(Download("nature", Server.Url("/good.zip")).Successes, 1);
    EXPECT_FALSE(Files::Exists(Dir.Path("data/nature/old.jpg")));
    EXPECT_TRUE(Files::Exists(DataFolder::PicturePath("nature", "new")));
    // The older version must not stay behind under this name once the new one has taken its place.
    EXPECT_FALSE(Files::Exists(Dir.Path("data/.old-nature")));
}

// An archive whose first central-directory entry is marked as a Unix symbolic link.
std::string WithLinkEntry() {
    // The link entry is added first, so its central-directory record is the first one and the
    // search below finds it.
    engine::ZipWriter zip;
    zip.Add("link.jpg", "/etc/passwd", false);
    zip.Add("levels.json", pack_test::LevelsJson({"link"}));
    std::string bytes = zip.Finish();
    // PK\x01\x02 opens a central-directory record. The local headers in front of the data start
    // with PK\x03\x04 and are skipped by this search.
    const size_t at = bytes.find("PK\x01\x02");
    // npos + 5 wraps round to 4, so without this return the writes below would land in the first
    // local header.
    if (at == std::string::npos) return bytes;
    // Bytes 4 and 5 of the record say what made the archive, and the upper one names the system.
    // The mode written below has its Unix meaning only when this is 3.
    bytes[at + 5] = 3; // made by Unix
    // The external attributes hold the Unix mode in their upper 16 bits. Octal 0120777 is 0xA1FF,
    // a link with full permissions, so the value is 0xA1FF0000.
    const uint32_t mode = 0120777u << 16;
    // The field starts at byte 38 of the record and is little-endian, so the bytes written are 00
    // 00 FF A1.
    for (int i = 0; i < 4; ++i) bytes[at + 38 + i] = static_cast<char>((mode >> (8 * i)) & 0xff);
    return bytes;
}

// Packs the entries exactly as given and adds no levels file of its own, so a case can leave
// levels.json out, spoil it or put it elsewhere.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries) {
    engine::ZipWriter zip;
    for (const auto& [name, bytes] : entries) zip.Add(name, bytes);
    return zip.Finish();
}

TEST_F(PackDownloadTest, FailuresReportAndLeaveNothingBehind) {
    const std::string levels = pack_test::LevelsJson({"cat"});
    // One levels file and 25 small files make 26 entries, over the fixture's limit of 20.
    std::vector<std::pair<std::string, std::string>> many{{"levels.json", levels}};
    for (int i = 0; i < 25; ++i) many.push_back({std::to_string(i).append(".jpg"), "x"});
    // A sound archive for the stalled and the shortened transfer, so their failure comes from the
    // transfer and not from the content.
    const std::string good = PackArchive();

    struct Case {
        const char* Name;
        std::function<void(const std::string& path)> Serve;
        PackLoadError Want;
    };
    // The first four rows break the transfer and must report Network. In the other rows the body
    // arrives whole and its content is refused, so they must report BadArchive. The caller shows
    // different texts for the two, so a row's error kind matters as much as the failure itself.
    const Case cases[] = {
        {"404", [&](const std::string& p) { Server.ServeStatus(p, 404); }, PackLoadError::Network},
        {"500", [&](const std::string& p) { Server.ServeStatus(p, 500, "oops"); }, PackLoadError::Network},
        {"stalled past the time-out", [&](const std::string& p) { Server.ServeDelayed(p, good, 3.0); },
         PackLoadError::Network},
        {"body cut short", [&](const std::string& p) { Server.ServeTruncated(p, good, good.size() / 2); },
         PackLoadError::Network},
        {"not a zip", [&](const std::string& p) { Server.Serve(p, std::string(5000, 'z')); }, PackLoadError::BadArchive},
        {"zip-slip", [&](const std::string& p) { Server.Serve(p, Archive({{"levels.json", levels}, {"../evil.jpg", "x"}})); },
         PackLoadError::BadArchive},
        {"absolute path", [&](const std::string& p) { Server.Serve(p, Archive({{"levels.json", levels}, {"/tmp/evil", "x"}})); },
         PackLoadError::BadArchive},
        {"backslash", [&](const std::string& p) { Server.Serve(p, Archive({{"levels.json", levels}, {"..\\evil", "x"}})); },
         PackLoadError::BadArchive},
        {"symbolic link", [&](const std::string& p) { Server.Serve(p, WithLinkEntry()); }, PackLoadError::BadArchive},
        {"no levels file", [&](const std::string& p) { Server.Serve(p, Archive({{"cat.jpg", "x"}})); },
         PackLoadError::BadArchive},
        {"levels file in a folder", [&](const std::string& p) { Server.Serve(p, Archive({{"sub/levels.json", levels}})); },
         PackLoadError::BadArchive},
        {"levels file not JSON", [&](const std::string& p) { Server.Serve(p, Archive({{"levels.json", "{oops"}})); },
         PackLoadError::BadArchive},
        {"levels file without levels", [&](const std::string& p) { Server.Serve(p, Archive({{"levels.json", R"({"levels":[]})"}})); },
         PackLoadError::BadArchive},
        {"picture name that is a path",
         [&](const std::string& p) { Server.Serve(p, Archive({{"levels.json", pack_test::LevelsJson({"../../x"})}})); },
         PackLoadError::BadArchive},
        {"too many entries", [&](const std::string& p) { Server.Serve(p, Archive(many)); }, PackLoadError::BadArchive},
        {"unpacks too large",
         [&](const std::string& p) { Server.Serve(p, Archive({{"levels.json", levels}, {"cat.jpg", std::string(100000, 'a')}})); },
         PackLoadError::BadArchive},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case gets its own id and path, pack1, pack2 and so on, so leftovers of one case
        // can't hide or cause a failure in the next.
        const std::string id = "pack" + std::to_string(++n);
        const std::string path = "/packs/" + id + ".zip";
        c.Serve(path);
        const Report r = Download(id, Server.Url(path));
        // The start is reported even for loads that fail later, in contrast to an unusable id or
        // address, where it is not.
        EXPECT_EQ(r.Started, 1);
        EXPECT_EQ(r.Successes, 0);
        EXPECT_EQ(r.Failures, std::vector<PackLoadError>{c.Want});
        ExpectNoTrace(id);
    }
    EXPECT_FALSE(Files::Exists(Dir.Path("evil.jpg")));
    EXPECT_FALSE(Files::Exists(Dir.Path("data/../evil.jpg")));
}

TEST_F(PackDownloadTest, AnArchiveWhoseChecksumDiffersFromTheCatalogueIsRefusedUnopened) {
    const std::string archive = PackArchive({"cat"});
    Server.Serve("/sum.zip", archive);
    // Computed from the very bytes that are served, so the expected digest follows when
    // PackArchive changes.
    const std::string sum = engine::Sha256::Hex(archive);
    struct Case {
        const char* Why;
        std::string Id, Sha256;
        bool Taken;
    };
    std::string upper = sum;
    // toupper takes an int in the range of unsigned char, and a plain char may be negative, hence
    // the cast before the call.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string altered = sum;
    // Changes one digit to another valid one. The result is still 64 hex digits, so it is refused
    // for its value and not for its form.
    altered[10] = altered[10] == '0' ? '1' : '0';
    // Upper and lower case count as the same digest, and an empty one means there is nothing to
    // compare. The archive is sound in every row, so the refusal of sum4 can come from the
    // checksum alone.
    for (const Case& c : {Case{"the catalogue's checksum", "sum1", sum, true}, Case{"in upper case", "sum2", upper, true},
                          Case{"no checksum given", "sum3", "", true}, Case{"changed on its way", "sum4", altered, false}}) {
        SCOPED_TRACE(c.Why);
        Report r;
        // Called directly, since Download passes no checksum.
        Manager->LoadPackZip(c.Id, Server.Url("/sum.zip"), Record(r), c.Sha256);
        ASSERT_TRUE(F.Until([&] { return r.Finished(); }));
        if (c.Taken) {
            EXPECT_EQ(r.Successes, 1);
            EXPECT_TRUE(PackManager::Exists(c.Id));
        } else {
            EXPECT_EQ(r.Failures, std::vector<PackLoadError>{PackLoadError::BadArchive});
            ExpectNoTrace(c.Id);
            // The log has to name the digest of what arrived, not the expected one.
            EXPECT_TRUE(Logged("SHA-256 is " + sum));
        }
    }
}

// The inputs are chosen for the block size of 64 bytes. The third message has 56 bytes: with the
// marker byte and the 8-byte length it needs 65, so the padding spills into a second block. A
// million bytes are exactly 15625 blocks, so there the padding takes a block of its own.
TEST(Sha256Test, KnownDigestsAndFilesInBlocks) {
    EXPECT_EQ(engine::Sha256::Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(engine::Sha256::Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(engine::Sha256::Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    const std::string million(1000000, 'a');
    EXPECT_EQ(engine::Sha256::Hex(million), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    glimmo_test::TempDir dir;
    ASSERT_TRUE(Files::WriteFileAtomic(dir.Path("a"), million));
    // Reading from a file must give the same digest as hashing the bytes in memory.
    EXPECT_EQ(engine::Sha256::FileHex(dir.Path("a")), engine::Sha256::Hex(million));
    // A missing file gives no value, which keeps it apart from an empty file, whose digest is a
    // valid one.
    EXPECT_EQ(engine::Sha256::FileHex(dir.Path("missing")), std::nullopt);
    // Exactly 64 hex digits of either case count as a digest; 63 are too few, and g is no hex
    // digit.
    EXPECT_TRUE(engine::Sha256::IsHexDigest(std::string(64, 'F')));
    EXPECT_FALSE(engine::Sha256::IsHexDigest(std::string(63, 'a')));
    EXPECT_FALSE(engine::Sha256::IsHexDigest(std::string(64, 'g')));
}

TEST_F(PackDownloadTest, UnusableIdOrAddressFailsBeforeAnyRequest) {
    Server.Serve("/p.zip", PackArchive());
    struct Case {
        std::string Id, Url;
    };
    // The first two rows pair a bad id with a good address, the last three a good id with a bad
    // address. GameState is a plain name and is still refused as a pack id, so the form of the
    // name does not decide alone.
    for (const Case& c : {Case{"../escape", Server.Url("/p.zip")}, Case{"GameState", Server.Url("/p.zip")},
                          Case{"ok", "ftp://127.0.0.1/p.zip"}, Case{"ok", "/etc/passwd"}, Case{"ok", ""}}) {
        Report r;
        auto handle = Manager->LoadPackZip(c.Id, c.Url, Record(r));
        // No frame is stepped between the call and this check, so the failure has to be reported
        // from inside LoadPackZip, before it returns the handle.
        EXPECT_EQ(r.Failures, std::vector<PackLoadError>{PackLoadError::BadPack}) << c.Id << " " << c.Url;
        EXPECT_EQ(r.Started, 0);
        EXPECT_FALSE(handle.IsRunning());
    }
    // Checked after the loop, so it covers the two rows whose address the server could have
    // answered.
    EXPECT_EQ(Server.RequestCount(), 0);
    EXPECT_FALSE(Files::Exists(Dir.Path("GameState")));
}

// The body is 1024 pieces of 64 bytes, about 51 s in all. The pauses of 0.05 s stay below the
// time-out, so the stop is what ends the transfer.
TEST_F(PackDownloadTest, StoppingMidDownloadCancelsItSilently) {
    // Far too slow to finish within the test: 64 bytes every 50 ms.
    Server.ServeSlowly("/slow.zip", LocalHttpServer::MakeBody(64 * 1024), 64, 0.05);
    Report r;
    auto handle = Manager->LoadPack("slow", Server.Url("/slow.zip"), Record(r));
    // Waits until the server has the request and several progress steps have come in, so that the
    // stop meets a running transfer and not one still waiting to begin.
    ASSERT_TRUE(F.Until([&] { return Server.RequestCount("/slow.zip") > 0 && r.Progress.size() > 3; }));
    EXPECT_TRUE(handle.IsRunning());
    handle.Stop();
    // The handle reports the stop at once, before the transfer itself has wound down.
    EXPECT_FALSE(handle.IsRunning());
    // Let the cancelled transfer wind down; nothing may be reported.
    F.Until([&] { return Web->ActiveCount() == 0; });
    // A result that was already queued for the game thread would come out in one of these frames.
    for (int i = 0; i < 10; ++i) F.Step();
    EXPECT_EQ(r.Successes, 0);
    EXPECT_TRUE(r.Failures.empty());
    ExpectNoTrace("slow");
}

TEST_F(PackDownloadTest, ProgressRisesWhileTheArchiveArrives) {
    const std::string body = PackArchive({"a"});
    // Pieces of an eighth of the body plus one byte give at most eight pieces. At 0.02 s apart
    // they stay far from the time-out.
    Server.ServeSlowly("/slow.zip", body, body.size() / 8 + 1, 0.02);
    const Report r = Download("slow", Server.Url("/slow.zip"));
    EXPECT_EQ(r.Successes, 1);
    // Fatal, because front() and the loop below need entries to look at.
    ASSERT_GE(r.Progress.size(), 3u);
    EXPECT_EQ(r.Progress.front().Fraction, 0.0f);
    // Equal neighbours are allowed; progress may stand still but must not fall back.
    for (size_t i = 1; i < r.Progress.size(); ++i) EXPECT_GE(r.Progress[i].Fraction, r.Progress[i - 1].Fraction);
    bool between = false;
    // A jump straight from 0 to 1 would pass the check for rising values, so at least one step
    // strictly between them is required too.
    for (const auto& p : r.Progress) between |= p.Fraction > 0 && p.Fraction < 1;
    EXPECT_TRUE(between);
}

// The time-out (0.5 s here) is for a stalled transfer ("stalled past the time-out" above): a
// slow link that keeps delivering takes as long as it needs.
TEST_F(PackDownloadTest, ASlowSteadyDownloadTakesLongerThanTheTimeOutAndSucceeds) {
    const std::string body = PackArchive({"a"});
    Server.ServeSlowly("/steady.zip", body, body.size() / 12 + 1, 0.2); // about 2.2 s in all
    // Wall-clock time, because the server pauses in real time and the clock in F does not measure
    // that.
    const auto start = std::chrono::steady_clock::now();
    const Report r = Download("steady", Server.Url("/steady.zip"));
    EXPECT_EQ(r.Successes, 1);
    EXPECT_TRUE(r.Failures.empty());
    // Twice the time-out, yet well below the expected 2.2 s, so the check proves the point without
    // depending on exact timing.
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}

TEST_F(PackDownloadTest, BuiltInPackSucceedsAfterTheWaitWithoutDownloading) {
    PutPackFolder("animals");
    // Again a manager with the 2 s wait, since the fixture's reports success without one.
    Manager.reset();
    PackManagerSettings settings;
    settings.SuccessDelaySeconds = 2;
    Manager = std::make_unique<PackManager>(*Web, F.Scheduler, settings);
    Report r;
    const double start = F.Clock.Time().RealTime;
    // An address that starts with file/ names a built-in pack. Its folder is already in place, so
    // just the wait remains.
    auto handle = Manager->LoadPackZip("animals", "file/animals", Record(r));
    ASSERT_TRUE(F.Until([&] { return r.Finished(); }));
    EXPECT_EQ(r.Started, 0); // no dialog
    EXPECT_EQ(r.Successes, 1);
    EXPECT_NEAR(F.Clock.Time().RealTime - start, 2.0, 0.1);
    EXPECT_EQ(Server.RequestCount(), 0);

    // Closing before the wait ends forgets the success.
    Report stopped;
    auto second = Manager->LoadPackZip("animals", "file/animals", Record(stopped));
    // One frame lets the wait begin, so the stop below interrupts a wait that is under way.
    F.Step();
    second.Stop();
    for (int i = 0; i < 150; ++i) F.Step();
    EXPECT_EQ(stopped.Successes, 0);
}

TEST_F(PackDownloadTest, BuiltInPackWithADamagedOrMissingFolderIsUnpackedAgain) {
    ASSERT_TRUE(Files::WriteFileAtomic(Dir.Path("res/animals"), PackArchive({"cat", "dog"})));
    // The order matters: the last case deletes the built-in archive, which is written once before
    // the loop and would be missing for any case after it.
    for (const char* damage : {"levels file broken", "folder gone", "no built-in archive"}) {
        SCOPED_TRACE(damage);
        // As a std::string the comparisons below look at the text; two char pointers would compare
        // addresses.
        const std::string what = damage;
        // Puts the folder back before the damage, so each case starts from the same state whatever
        // the one before left.
        PutPackFolder("animals");
        if (what == "folder gone") Files::RemoveAll(Dir.Path("data/animals"));
        else Files::WriteFileAtomic(Dir.Path("data/animals/levels.json"), "{\"levels\":[{]");
        if (what == "no built-in archive") Files::RemoveAll(Dir.Path("res/animals"));
        Report r;
        auto handle = Manager->LoadPackZip("animals", "file/animals", Record(r));
        ASSERT_TRUE(F.Until([&] { return r.Finished(); }));
        if (what == "no built-in archive") {
            // With the levels file broken and no archive to unpack from, the load must fail and
            // not report the damaged folder as ready.
            EXPECT_EQ(r.Failures, std::vector<PackLoadError>{PackLoadError::BadArchive});
            continue;
        }
        EXPECT_EQ(r.Successes, 1);
        // Existence is not enough here, since a damaged folder exists too; the check reads the
        // levels file.
        EXPECT_TRUE(PackRules::CheckInstalled("animals").Ok());
        EXPECT_TRUE(Files::Exists(DataFolder::PicturePath("animals", "dog")));
        EXPECT_TRUE(Files::Exists(Dir.Path("res/animals"))) << "the built-in archive stays";
    }
    EXPECT_EQ(Server.RequestCount(), 0);
}

TEST_F(PackDownloadTest, RemoveDeletesOnlyThePacksOwnFolder) {
    PutPackFolder("nature");
    Files::MakeDirs(Dir.Path("outside"));
    Files::WriteFileAtomic(Dir.Path("outside/keep.txt"), "keep");
    std::error_code ec;
    // The overload with an error code reports a failure through ec and throws nothing, so the
    // ASSERT below can stop the test cleanly.
    fs::create_directory_symlink(Dir.Path("outside"), Dir.Path("data/linked"), ec);
    ASSERT_FALSE(ec);

    EXPECT_TRUE(PackManager::Remove("nature"));
    EXPECT_FALSE(PackManager::Exists("nature"));
    // A second removal finds nothing to delete and says so with false.
    EXPECT_FALSE(PackManager::Remove("nature"));
    EXPECT_TRUE(PackManager::Remove("linked")); // the link goes, not what it points to
    EXPECT_TRUE(Files::Exists(Dir.Path("outside/keep.txt")));
    // Joined to the data folder, an empty id would name that folder itself and ".." its parent, so
    // both must be refused before anything is deleted. The checks below show that the folder and
    // the file outside survived.
    for (const char* bad : {"..", "../outside", "", "GameState", "/"}) EXPECT_FALSE(PackManager::Remove(bad)) << bad;
    EXPECT_TRUE(Files::Exists(Dir.Path("outside/keep.txt")));
    EXPECT_TRUE(Files::IsDirectory(Dir.Path("data")));
}

TEST_F(PackDownloadTest, UnzipAndCleanupServesTheIconCacheToo) {
    const std::string zip = Dir.Path("data/temp.zip");
    Files::WriteFileAtomic(zip, Archive({{"iconsnature.png", "png"}}));
    // This archive has no levels.json. With RequireLevels off it is unpacked all the same, and the
    // target is a cache folder, not a pack.
    EXPECT_EQ(PackManager::UnzipAndCleanup(zip, "LocalCache", {.RequireLevels = false}), PackUnpackResult::Ok);
    EXPECT_EQ(Files::ReadFile(Dir.Path("data/LocalCache/iconsnature.png")), "png");
    EXPECT_FALSE(Files::Exists(zip));
    // Written again because the call above deleted the archive.
    Files::WriteFileAtomic(zip, PackArchive());
    // The archive is sound this time, so the refusal comes from the target name, and no folder of
    // that name may appear.
    EXPECT_EQ(PackManager::UnzipAndCleanup(zip, "GameState"), PackUnpackResult::BadArchive);
    EXPECT_FALSE(Files::Exists(Dir.Path("data/GameState")));
}

} // namespace
