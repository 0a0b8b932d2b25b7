// WebClient against a real HTTP server on 127.0.0.1 (tests/support/LocalHttpServer).
#include "engine/WebClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/MainThreadDispatcher.h"
#include "support/LocalHttpServer.h"

namespace {

using namespace std::chrono_literals;
using engine::WebRequestOptions;
using engine::WebResult;
using engine::WebResultKind;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// What the callback of one request delivered. Calls tells a callback that has not come (0) from
// one that came twice, and Thread shows which thread it ran on. It needs no lock, because
// callbacks run inside RunPending on the test's own thread.
struct Outcome {
    int Calls = 0;
    WebResult Result;
    std::thread::id Thread;
};

engine::WebClient::Callback Record(Outcome& outcome) {
    // The callback writes through a reference, so the Outcome has to stay in place until the
    // request has reported or its client is gone.
    return [&outcome](const WebResult& result) {
        ++outcome.Calls;
        outcome.Result = result;
        outcome.Thread = std::this_thread::get_id();
    };
}

// Every wait below is for an event. This limit only keeps a broken build from hanging; it is
// far beyond anything a loaded machine needs, so no test depends on how fast it runs.
constexpr std::chrono::milliseconds SafetyLimit = 60s;

// Runs the dispatcher like the frame loop does until done() holds (false after SafetyLimit).
template <typename Done>
bool PumpUntil(engine::MainThreadDispatcher& dispatcher, Done done) {
    const auto deadline = Clock::now() + SafetyLimit;
    for (;;) {
        // Callbacks run first and done() is asked after them, so a result queued during the last
        // sleep is seen in this pass. The deadline comes third: a condition that holds counts even
        // when it was met late.
        dispatcher.RunPending();
        if (done()) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
}

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps line endings as they are, so the content can be compared byte for byte. A
    // missing file and an empty one both give an empty string; a test that must tell them apart
    // asks fs::exists as well.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Waits, without running the dispatcher, until the worker has queued something.
bool WaitUntilQueued(const engine::MainThreadDispatcher& dispatcher) {
    const auto deadline = Clock::now() + SafetyLimit;
    // Looks at the queue without emptying it. This holds a request in the state where the worker
    // is finished but the callback has not run.
    while (!dispatcher.HasPending()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The first piece of the body, then a pause longer than any run: the request is surely mid-way
// while the test looks at it (the server ends its pause when it goes).
constexpr double HeldMidBody = 3600;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the clock's count go into the folder name, so tests and repeated
        // runs do not meet each other's files.
        _dir = fs::temp_directory_path() /
               ("glimmo_web_" + std::string(info->name()) + "_" + std::to_string(Clock::now().time_since_epoch().count()));
        fs::create_directories(_dir);
    }
    void TearDown() override {
        // With an error code remove_all reports trouble instead of throwing, so a failed clean-up
        // does not turn into a test failure.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    // Get and wait for the callback.
    WebResult Fetch(const std::string& url, WebRequestOptions options = {}) {
        Outcome outcome;
        web.Get(url, Record(outcome), options);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a result.
        EXPECT_TRUE(PumpUntil(dispatcher, [&] { return outcome.Calls > 0; })) << url;
        return outcome.Result;
    }

    WebResult FetchToFile(const std::string& url, const fs::path& path, WebRequestOptions options = {}) {
        Outcome outcome;
        web.GetToFile(url, path.string(), Record(outcome), options);
        EXPECT_TRUE(PumpUntil(dispatcher, [&] { return outcome.Calls > 0; })) << url;
        return outcome.Result;
    }

    // Declared in this order so that the client goes first, then the dispatcher, then the server.
    LocalHttpServer server;
    engine::MainThreadDispatcher dispatcher;
    engine::WebClient web{dispatcher};
    fs::path _dir;
};

TEST_F(WebClientTest, GetReturnsTheBody) {
    server.Serve("/a.json", R"({"coins":250})");
    const WebResult r = Fetch(server.Url("/a.json"));
    EXPECT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.Kind, WebResultKind::Success);
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Body, R"({"coins":250})");
    EXPECT_TRUE(r.Error.empty());
    EXPECT_EQ(server.RequestCount("/a.json"), 1);
    // The server keeps the requests it received, which lets a test check what was really sent and
    // not just what came back.
    EXPECT_NE(server.Requests().at(0).Header("User-Agent").find("Glimmo/"), std::string::npos);
}

TEST_F(WebClientTest, SchemeIsCaseInsensitiveAndQueryIsSent) {
    server.Serve("/a.json", "x");
    std::string url = server.Url("/a.json?v=3");
    // Replaces the four letters "http" at the front and leaves the rest of the address as it was.
    url.replace(0, 4, "HTTP");
    const WebResult r = Fetch(url);
    EXPECT_TRUE(r.Ok()) << r.Error;
    // The server matches "/a.json" by path alone and stores the query apart, without its question
    // mark.
    EXPECT_EQ(server.Requests().at(0).Query, "v=3");
}

TEST_F(WebClientTest, ProgressRisesToOne) {
    const std::string body = LocalHttpServer::MakeBody(64 * 1024);
    // 64 KiB in pieces of 8 KiB with short pauses, so that the pump loop has a chance to take
    // samples along the way.
    server.ServeSlowly("/pack.zip", body, 8 * 1024, 0.02);
    Outcome outcome;
    auto request = web.Get(server.Url("/pack.zip"), Record(outcome));
    EXPECT_EQ(request->Url(), server.Url("/pack.zip"));
    // The worker runs from the moment of Get, so even the first sample may be past 0. What
    // holds for every sample is below; a value between 0 and 1 while the body is on its way
    // is checked where the server is held mid-body (CancelMidDownloadReportsCancelled).
    std::vector<float> samples{request->Progress()};
    ASSERT_TRUE(PumpUntil(dispatcher, [&] {
        // PumpUntil calls this after RunPending. The last sample is therefore taken just after the
        // callback ran, which is why it has to be exactly 1.
        samples.push_back(request->Progress());
        return outcome.Calls > 0;
    }));
    ASSERT_TRUE(outcome.Result.Ok()) << outcome.Result.Error;
    EXPECT_EQ(outcome.Result.Body, body);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Progress(), 1.0f);
    // The total is known because the server announced the body's length, and both counters must
    // agree with it at the end.
    EXPECT_EQ(request->BytesTotal(), static_cast<int64_t>(body.size()));
    EXPECT_EQ(request->BytesReceived(), body.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_GE(samples[i], 0.0f);
        EXPECT_LE(samples[i], 1.0f);
        if (i > 0) {
            // Readings may repeat but must not fall, since a progress bar drawn from them would
            // jump back.
            EXPECT_GE(samples[i], samples[i - 1]) << "progress went back at sample " << i;
        }
    }
    EXPECT_EQ(samples.back(), 1.0f); // the request is done before its callback runs
}

TEST_F(WebClientTest, TimesOutWhenTheServerStalls) {
    server.ServeDelayed("/stall", "too late", 5.0);
    WebRequestOptions options;
    options.TimeoutSeconds = 0.2;
    const auto start = Clock::now();
    const WebResult r = Fetch(server.Url("/stall"), options);
    const double elapsed = SecondsSince(start);
    // A time-out has no kind of its own. It is a ConnectionError, and the words in Error tell it
    // from a refused connection.
    EXPECT_EQ(r.Kind, WebResultKind::ConnectionError);
    EXPECT_NE(r.Error.find("timed out"), std::string::npos) << r.Error;
    EXPECT_TRUE(r.Body.empty());
    // The answer would come after 5 s, so the time-out fired before it. A time-out may be
    // late on a loaded machine but never early.
    EXPECT_GE(elapsed, 0.15);
}

TEST_F(WebClientTest, TimesOutWhenTheBodyStalls) {
    server.ServeSlowly("/slow", LocalHttpServer::MakeBody(4096), 1024, 5.0); // 15 s in all
    WebRequestOptions options;
    options.TimeoutSeconds = 0.2;
    // The first 1024 bytes arrive before the pause, so a server that has already begun its answer
    // does not escape the limit.
    const WebResult r = Fetch(server.Url("/slow"), options);
    EXPECT_EQ(r.Kind, WebResultKind::ConnectionError);
    EXPECT_NE(r.Error.find("timed out"), std::string::npos) << r.Error;
}

// The stall limit counts time without a byte, not the whole transfer: a steady trickle that
// takes several times the limit completes, a body that stops part-way times out.
TEST_F(WebClientTest, StallLimitEndsAStoppedBodyButNotASlowSteadyOne) {
    const std::string body = LocalHttpServer::MakeBody(4096);
    // Every gap is 0.15 s, well below the stall limit of 1 s, while the whole transfer takes more
    // than twice that limit.
    server.ServeSlowly("/steady", body, 256, 0.15); // 16 pieces, about 2.3 s in all
    LocalHttpServer::Reply stops;
    stops.Body = body;
    stops.ChunkBytes = 1024;
    stops.ChunkDelaySeconds = HeldMidBody; // the first piece, then nothing
    server.Serve("/stops", stops);
    server.ServeDelayed("/silent", body, HeldMidBody);
    WebRequestOptions options;
    // Zero switches this limit off instead of ending the request at once: /steady runs for over 2
    // s and succeeds. That leaves the stall limit alone to decide.
    options.TimeoutSeconds = 0;
    options.StallSeconds = 1;

    const WebResult steady = Fetch(server.Url("/steady"), options);
    EXPECT_TRUE(steady.Ok()) << steady.Error;
    EXPECT_EQ(steady.Body, body);
    // One path stops after its first 1024 bytes, the other sends no answer at all. Both must end
    // with the same error, and the bytes that did arrive are not handed out.
    for (const char* path : {"/stops", "/silent"}) {
        const auto start = Clock::now();
        const WebResult r = Fetch(server.Url(path), options);
        EXPECT_EQ(r.Kind, WebResultKind::ConnectionError) << path;
        EXPECT_NE(r.Error.find("no data for 1 s"), std::string::npos) << r.Error;
        EXPECT_TRUE(r.Body.empty()) << path;
        EXPECT_GE(SecondsSince(start), 0.9) << path; // never early
    }
    // To a file the same: the stalled download leaves no file.
    const WebResult file = FetchToFile(server.Url("/stops"), _dir / "p.zip", options);
    EXPECT_EQ(file.Kind, WebResultKind::ConnectionError) << file.Error;
    // Neither the final name nor the temporary ".part" name may remain, or a later run could take
    // a partial download for a finished one.
    EXPECT_FALSE(fs::exists(_dir / "p.zip"));
    EXPECT_FALSE(fs::exists(_dir / "p.zip.part"));
}

TEST_F(WebClientTest, NotFoundIsAProtocolErrorWithItsStatus) {
    // Nothing is served under this path, so the server gives its own 404 answer. The exchange
    // itself worked, which is why this is a ProtocolError with a status and not a ConnectionError.
    const WebResult r = Fetch(server.Url("/missing.json"));
    EXPECT_EQ(r.Kind, WebResultKind::ProtocolError);
    EXPECT_EQ(r.Status, 404);
    EXPECT_EQ(r.Body, "not found"); // the error answer's body is kept for the caller
    EXPECT_NE(r.Error.find("404"), std::string::npos) << r.Error;
    EXPECT_FALSE(r.Ok());
}

TEST_F(WebClientTest, ServerErrorIsAProtocolError) {
    server.ServeStatus("/boom", 503, "maintenance");
    const WebResult r = Fetch(server.Url("/boom"));
    EXPECT_EQ(r.Kind, WebResultKind::ProtocolError);
    EXPECT_EQ(r.Status, 503);
    EXPECT_EQ(r.Body, "maintenance");
}

TEST_F(WebClientTest, BodyShorterThanContentLengthIsADataError) {
    // The header promises 10000 bytes and the connection ends after 4000. That the status was
    // already good must not make this a success.
    server.ServeTruncated("/short.zip", LocalHttpServer::MakeBody(10000), 4000);
    const WebResult r = Fetch(server.Url("/short.zip"));
    EXPECT_EQ(r.Kind, WebResultKind::DataError);
    EXPECT_NE(r.Error.find("ended early"), std::string::npos) << r.Error;
    EXPECT_TRUE(r.Body.empty()); // no half body handed out
}

TEST_F(WebClientTest, BodyLargerThanMaxBytesIsADataError) {
    server.Serve("/big", LocalHttpServer::MakeBody(10000));
    WebRequestOptions options;
    // The body is ten times the limit. The error names the limit, so a caller can see which
    // setting stopped the transfer.
    options.MaxBytes = 1000;
    const WebResult r = Fetch(server.Url("/big"), options);
    EXPECT_EQ(r.Kind, WebResultKind::DataError);
    EXPECT_NE(r.Error.find("larger than 1000"), std::string::npos) << r.Error;
}

TEST_F(WebClientTest, RefusedConnectionIsAConnectionError) {
    int port = 0;
    {
        // A server that was started and stopped again yields a port number on which nobody listens
        // any more.
        LocalHttpServer gone;
        port = gone.Port();
    }
    const WebResult r = Fetch("http://127.0.0.1:" + std::to_string(port) + "/a.json");
    EXPECT_EQ(r.Kind, WebResultKind::ConnectionError);
    // Status 0 stands for no HTTP answer at all, as opposed to an answer with an error code.
    EXPECT_EQ(r.Status, 0);
    EXPECT_NE(r.Error.find("could not connect"), std::string::npos) << r.Error;
}


TEST_F(WebClientTest, CancelMidDownloadReportsCancelled) {
    // One piece of 100 arrives and the next is an hour away, so progress stands at about 0.01 and
    // the checks between 0 and 1 do not depend on timing.
    server.ServeSlowly("/pack.zip", LocalHttpServer::MakeBody(100 * 1024), 1024, HeldMidBody);
    Outcome outcome;
    auto request = web.Get(server.Url("/pack.zip"), Record(outcome));
    ASSERT_TRUE(PumpUntil(dispatcher, [&] { return request->BytesReceived() > 0; }));
    EXPECT_FALSE(request->IsDone());
    EXPECT_GT(request->Progress(), 0.0f);
    EXPECT_LT(request->Progress(), 1.0f);
    request->Cancel();
    // Cancelling does not drop the callback. It still arrives, once and through the dispatcher, so
    // a caller can clean up in one place for every outcome.
    ASSERT_TRUE(PumpUntil(dispatcher, [&] { return outcome.Calls > 0; }));
    EXPECT_EQ(outcome.Result.Kind, WebResultKind::Cancelled);
    EXPECT_TRUE(outcome.Result.Body.empty());
    EXPECT_EQ(outcome.Thread, std::this_thread::get_id());
    EXPECT_TRUE(request->IsDone());
    request->Cancel(); // no effect now
    // Gives a mistaken second callback time to be queued. RunPending would then deliver it and
    // Calls would be 2.
    std::this_thread::sleep_for(20ms);
    dispatcher.RunPending();
    EXPECT_EQ(outcome.Calls, 1);
    EXPECT_EQ(web.ActiveCount(), 0u);
}

TEST_F(WebClientTest, CancelRightAfterStartReportsCancelled) {
    server.ServeDelayed("/stall", "late", 5.0);
    Outcome outcome;
    auto request = web.Get(server.Url("/stall"), Record(outcome));
    // The worker may not have connected yet, or may already be waiting for the answer. Cancelling
    // has to work in either state.
    request->Cancel();
    ASSERT_TRUE(PumpUntil(dispatcher, [&] { return outcome.Calls > 0; }));
    EXPECT_EQ(outcome.Result.Kind, WebResultKind::Cancelled); // not the answer 5 s later
}

TEST_F(WebClientTest, CancelAfterTheResultChangesNothing) {
    server.Serve("/a.json", "{}");
    Outcome outcome;
    auto request = web.Get(server.Url("/a.json"), Record(outcome));
    ASSERT_TRUE(WaitUntilQueued(dispatcher));
    // The result was settled before the cancel, so it must arrive as a success and not be
    // rewritten to Cancelled.
    request->Cancel(); // finished already; its result is queued
    dispatcher.RunPending();
    ASSERT_EQ(outcome.Calls, 1);
    EXPECT_TRUE(outcome.Result.Ok());
}

TEST_F(WebClientTest, RefusesUrlsThatAreNotHttp) {
    server.Serve("/a.json", "{}");
    const std::string port = std::to_string(server.Port());
    // Other schemes, addresses without a scheme, http without a host, and an empty string. Those
    // with a port point at the running server, so a client that did connect would show up in its
    // request count.
    const std::vector<std::string> urls = {
        "file:///etc/passwd",
        "ftp://127.0.0.1:" + port + "/a.json",
        "gopher://127.0.0.1:" + port + "/a.json",
        "127.0.0.1:" + port + "/a.json",
        "//127.0.0.1:" + port + "/a.json",
        "http:///etc/passwd",
        "",
    };
    for (const auto& url : urls) {
        Outcome outcome;
        auto request = web.Get(url, Record(outcome));
        // The refusal is decided inside Get, so the request is done when it returns. The callback
        // is queued all the same: a caller can finish its own set-up after Get without being
        // called back in the middle of it.
        EXPECT_TRUE(request->IsDone()) << url;
        EXPECT_EQ(outcome.Calls, 0) << "called back outside RunPending for " << url;
        dispatcher.RunPending();
        ASSERT_EQ(outcome.Calls, 1) << url;
        EXPECT_EQ(outcome.Result.Kind, WebResultKind::DataError) << url;
        EXPECT_TRUE(outcome.Result.Body.empty()) << url;
        EXPECT_NE(outcome.Result.Error.find("only http and https"), std::string::npos) << outcome.Result.Error;
    }
    // Leaves time for a stray connection to reach the server before its count is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(WebClientTest, FollowsRedirectsToHttp) {
    server.Serve("/new.json", "moved here");
    // The redirect carries a full address, so the client has to go on to the new path by itself
    // and report that answer, not the redirect.
    server.ServeRedirect("/old.json", server.Url("/new.json"));
    const WebResult r = Fetch(server.Url("/old.json"));
    EXPECT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.Body, "moved here");
}

TEST_F(WebClientTest, RefusesRedirectsToOtherSchemes) {
    server.ServeRedirect("/to-file", "file:///etc/passwd");
    server.ServeRedirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/a.json");
    for (const char* path : {"/to-file", "/to-ftp"}) {
        const WebResult r = Fetch(server.Url(path));
        EXPECT_EQ(r.Kind, WebResultKind::ProtocolError) << path << ": " << r.Error;
        // "root:" is how the first line of that file usually begins. Finding it would mean that
        // the redirect had been followed to the local disk.
        EXPECT_EQ(r.Body.find("root:"), std::string::npos);
        EXPECT_NE(r.Error.find("not http or https"), std::string::npos) << r.Error;
    }
}

// Encryption is never dropped on the way: https may redirect to https, never to plain http.
TEST_F(WebClientTest, HttpsRedirectsStayOnHttps) {
    // A second server, because the fixture's own one speaks plain http. The redirect has to lead
    // from one kind to the other.
    LocalHttpServer tls(LocalHttpServer::Https);
    server.Serve("/plain.json", "in the clear");
    tls.Serve("/safe.json", "still secret");
    tls.ServeRedirect("/down", server.Url("/plain.json"));
    tls.ServeRedirect("/along", tls.Url("/safe.json"));
    WebRequestOptions options;
    // The client does not accept this server's certificate by itself. Without this option both
    // requests would fail while connecting, and the redirect rule would not be reached.
    options.CaCertificatesPem = tls.CertificatePem();

    const WebResult down = Fetch(tls.Url("/down"), options);
    EXPECT_EQ(down.Kind, WebResultKind::ProtocolError) << down.Error;
    EXPECT_NE(down.Error.find("from https"), std::string::npos) << down.Error;
    EXPECT_NE(down.Body, "in the clear");
    // The redirect must be refused before the next request goes out. Throwing away the answer
    // afterwards would be too late, as the request itself would have travelled unencrypted.
    EXPECT_EQ(server.RequestCount("/plain.json"), 0);

    const WebResult along = Fetch(tls.Url("/along"), options);
    EXPECT_TRUE(along.Ok()) << along.Error;
    EXPECT_EQ(along.Body, "still secret");
}

TEST_F(WebClientTest, CallbacksArriveOnlyThroughRunPending) {
    server.Serve("/a.json", "{}");
    Outcome outcome;
    auto request = web.Get(server.Url("/a.json"), Record(outcome));
    ASSERT_TRUE(WaitUntilQueued(dispatcher));
    // IsDone turns true when the worker has finished, which can be well before the callback. Code
    // that needs the result has to wait for the callback.
    EXPECT_TRUE(request->IsDone());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(outcome.Calls, 0);
    // RunPending returns how many queued calls it ran, here the one result.
    EXPECT_EQ(dispatcher.RunPending(), 1);
    EXPECT_EQ(outcome.Calls, 1);
    EXPECT_EQ(outcome.Thread, std::this_thread::get_id());
    EXPECT_TRUE(outcome.Result.Ok());
}

TEST_F(WebClientTest, ConcurrentRequestsAllFinish) {
    // Every answer waits until all the requests have reached the server, so they succeed only
    // when the client runs them at once; one after the other, the first would wait in vain.
    constexpr int Many = 6;
    struct Meeting {
        std::mutex Mutex;
        std::condition_variable Changed;
        int Arrived = 0;
    };
    // Shared with the handler and not a plain local: the handler belongs to the fixture's server,
    // which outlives this test body.
    auto meeting = std::make_shared<Meeting>();
    server.Handle("/together", [meeting](const LocalHttpServer::Request&) {
        std::unique_lock lock(meeting->Mutex);
        ++meeting->Arrived;
        meeting->Changed.notify_all();
        // Waiting releases the mutex, so the other requests can come in and count themselves. The
        // sixth finds the condition true at once and its notify wakes the other five. When the
        // limit passes first, wait_for returns false and the answer becomes 504, which fails the
        // checks below.
        const bool all = meeting->Changed.wait_for(lock, SafetyLimit, [&] { return meeting->Arrived >= Many; });
        LocalHttpServer::Reply reply;
        reply.Status = all ? 200 : 504;
        reply.Body = all ? "together" : "alone";
        return reply;
    });
    // Created at its full size, because each callback refers to an element. Growing the vector
    // later would move the elements away from under them.
    std::vector<Outcome> outcomes(Many);
    for (auto& outcome : outcomes) web.Get(server.Url("/together"), Record(outcome));
    ASSERT_TRUE(PumpUntil(dispatcher, [&] {
        for (auto& o : outcomes) if (o.Calls == 0) return false;
        return true;
    }));
    for (auto& o : outcomes) {
        EXPECT_TRUE(o.Result.Ok()) << o.Result.Error;
        EXPECT_EQ(o.Result.Body, "together");
    }
}

TEST_F(WebClientTest, DestroyingTheClientCancelsWithoutCallingBack) {
    server.ServeDelayed("/stall", "late", 5.0);
    server.Serve("/a.json", "{}");
    Outcome stalled, finished;
    // Shared ownership keeps the request readable after its client has been destroyed.
    std::shared_ptr<engine::WebRequest> request;
    {
        engine::WebClient client(dispatcher);
        request = client.Get(server.Url("/stall"), Record(stalled));
        client.Get(server.Url("/a.json"), Record(finished));
        // At this point one request is still waiting for the server and the other has its result
        // in the queue. The client's end has to deal with both.
        ASSERT_TRUE(WaitUntilQueued(dispatcher)); // /a.json's result is queued, not yet run
    }
    // The request is already done when the destructor returns, with no RunPending in between.
    EXPECT_TRUE(request->IsDone());
    // Cancelled by the client going, not waited out until the server's answer.
    EXPECT_TRUE(request->CancelRequested());
    // The queued result of /a.json is dropped as well. Whoever destroys the client can then free
    // what its callbacks refer to, even if the dispatcher runs later.
    dispatcher.RunPending();
    EXPECT_EQ(stalled.Calls, 0);
    EXPECT_EQ(finished.Calls, 0);
}

TEST_F(WebClientTest, HttpsWithAnUntrustedCertificateFails) {
    LocalHttpServer tls(LocalHttpServer::Https);
    tls.Serve("/a.json", "secret");
    // No certificate is passed in the options, so the server cannot prove who it is. The
    // connection has to fail before any of the body is handed over.
    const WebResult r = Fetch(tls.Url("/a.json"));
    EXPECT_EQ(r.Kind, WebResultKind::ConnectionError);
    EXPECT_NE(r.Error.find("secure connection"), std::string::npos) << r.Error;
    EXPECT_TRUE(r.Body.empty());
}

TEST_F(WebClientTest, HttpsWithATrustedCertificateWorks) {
    LocalHttpServer tls(LocalHttpServer::Https);
    tls.Serve("/a.json", "secret");
    WebRequestOptions options;
    // The one difference from the test above is that the server's own certificate is passed as
    // trusted.
    options.CaCertificatesPem = tls.CertificatePem();
    const WebResult r = Fetch(tls.Url("/a.json"), options);
    EXPECT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.Body, "secret");
}

// --- GetToFile ---------------------------------------------------------------------------------

TEST_F(WebClientTest, GetToFileWritesTheWholeFile) {
    const std::string body = LocalHttpServer::MakeBody(300 * 1024);
    server.Serve("/packs/food.zip", body);
    const fs::path target = _dir / "cache" / "food.zip"; // the folder does not exist yet
    const WebResult r = FetchToFile(server.Url("/packs/food.zip"), target);
    ASSERT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.Status, 200);
    // The content goes to the file alone; the result does not hold a second copy of it in memory.
    EXPECT_TRUE(r.Body.empty());
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), body.size());
    EXPECT_EQ(ReadFile(target), body);
    // The download is written under the ".part" name first. None of it may remain once the file
    // has its final name.
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

TEST_F(WebClientTest, GetToFileWritesAnEmptyBody) {
    server.Serve("/empty.txt", "");
    const fs::path target = _dir / "empty.txt";
    const WebResult r = FetchToFile(server.Url("/empty.txt"), target);
    ASSERT_TRUE(r.Ok()) << r.Error;
    // An empty answer is still an answer: the file has to be created with size 0, not skipped
    // because no bytes came.
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(WebClientTest, GetToFileLeavesNoFileOnFailure) {
    server.ServeStatus("/gone.zip", 404, "no such pack");
    server.ServeTruncated("/short.zip", LocalHttpServer::MakeBody(50000), 20000);
    WebRequestOptions quick;
    // Applies to the third download alone; the first two fail by themselves without waiting.
    quick.TimeoutSeconds = 0.2;
    server.ServeDelayed("/stall.zip", "late", 5.0);

    const fs::path a = _dir / "a.zip";
    WebResult r = FetchToFile(server.Url("/gone.zip"), a);
    EXPECT_EQ(r.Kind, WebResultKind::ProtocolError);
    EXPECT_EQ(r.Status, 404);
    EXPECT_EQ(r.Body, "no such pack"); // the error page is in the result, not in the file
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(a.string() + ".part"));

    const fs::path b = _dir / "b.zip";
    r = FetchToFile(server.Url("/short.zip"), b);
    EXPECT_EQ(r.Kind, WebResultKind::DataError) << r.Error;
    // 20000 of the promised 50000 bytes had been received, so something was there to clean up.
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fs::exists(b.string() + ".part"));

    const fs::path c = _dir / "c.zip";
    r = FetchToFile(server.Url("/stall.zip"), c, quick);
    EXPECT_EQ(r.Kind, WebResultKind::ConnectionError) << r.Error;
    EXPECT_FALSE(fs::exists(c));
    EXPECT_FALSE(fs::exists(c.string() + ".part"));
}

TEST_F(WebClientTest, GetToFileCancelledMidDownloadLeavesNoFile) {
    server.ServeSlowly("/pack.zip", LocalHttpServer::MakeBody(100 * 1024), 1024, HeldMidBody);
    const fs::path target = _dir / "pack.zip";
    Outcome outcome;
    auto request = web.GetToFile(server.Url("/pack.zip"), target.string(), Record(outcome));
    ASSERT_TRUE(PumpUntil(dispatcher, [&] { return request->BytesReceived() > 0; }));
    // Shows that data really goes to disk during the transfer. Without this, finding no file after
    // the cancel would prove little.
    EXPECT_TRUE(fs::exists(target.string() + ".part"));
    request->Cancel();
    ASSERT_TRUE(PumpUntil(dispatcher, [&] { return outcome.Calls > 0; }));
    EXPECT_EQ(outcome.Result.Kind, WebResultKind::Cancelled);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

TEST_F(WebClientTest, GetToFileFailureKeepsTheOldFile) {
    const fs::path target = _dir / "config.json";
    {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the download starts.
        std::ofstream(target, std::ios::binary) << "old version";
    }
    server.ServeTruncated("/config.json", LocalHttpServer::MakeBody(5000), 100);
    const WebResult r = FetchToFile(server.Url("/config.json"), target);
    EXPECT_EQ(r.Kind, WebResultKind::DataError);
    // The old file is not touched until the new one is complete, so a broken update leaves the
    // last good version in use.
    EXPECT_EQ(ReadFile(target), "old version");
    EXPECT_FALSE(fs::exists(target.string() + ".part"));

    // Takes the place of the truncated answer under the same path. The same target must then be
    // replaced although it already exists.
    server.Serve("/config.json", "new version");
    const WebResult ok = FetchToFile(server.Url("/config.json"), target);
    EXPECT_TRUE(ok.Ok()) << ok.Error;
    EXPECT_EQ(ReadFile(target), "new version");
}

TEST_F(WebClientTest, GetToFileIntoAnUnwritablePlaceIsAFileError) {
    server.Serve("/a.json", "{}");
    // A regular file where a folder is needed. This blocks the path for every user, while missing
    // write permission would not stop an administrator.
    const fs::path blocker = _dir / "not-a-folder";
    {
        std::ofstream(blocker) << "x";
    }
    const WebResult r = FetchToFile(server.Url("/a.json"), blocker / "a.json");
    // A kind of its own, because the server and the network did nothing wrong and asking again
    // would not help.
    EXPECT_EQ(r.Kind, WebResultKind::FileError) << r.Error;
    EXPECT_FALSE(fs::exists(blocker / "a.json"));
}

TEST_F(WebClientTest, GetToFileRefusesNonHttpUrls) {
    const fs::path target = _dir / "passwd";
    const WebResult r = FetchToFile("file:///etc/passwd", target);
    EXPECT_EQ(r.Kind, WebResultKind::DataError);
    // The address is refused before the target is opened, so not even an empty file is left
    // behind.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

// --- LocalHttpServer itself ---------------------------------------------------------------------

TEST_F(WebClientTest, LocalHttpServerServesFilesAndFolders) {
    const fs::path folder = _dir / "site";
    fs::create_directories(folder / "icons");
    std::ofstream(folder / "icons" / "cat.png", std::ios::binary) << "PNGDATA";
    std::ofstream(_dir / "single.json", std::ios::binary) << R"({"v":1})";
    // Paths below "/cdn" are looked up inside the folder, subfolders included. A name that does
    // not exist there gives 404, as an unknown path does.
    server.ServeDirectory("/cdn", folder.string());
    server.ServeFile("/single.json", (_dir / "single.json").string());

    EXPECT_EQ(Fetch(server.Url("/cdn/icons/cat.png")).Body, "PNGDATA");
    EXPECT_EQ(Fetch(server.Url("/single.json")).Body, R"({"v":1})");
    std::ofstream(_dir / "single.json", std::ios::binary) << R"({"v":2})"; // read at each request
    EXPECT_EQ(Fetch(server.Url("/single.json")).Body, R"({"v":2})");
    EXPECT_EQ(Fetch(server.Url("/cdn/icons/dog.png")).Status, 404);

    // The handler owns its counter, and the server keeps the same handler between requests, so the
    // count goes on from 1 to 2.
    server.Handle("/count", [n = 0](const LocalHttpServer::Request&) mutable {
        LocalHttpServer::Reply reply;
        reply.Body = std::to_string(++n);
        return reply;
    });
    EXPECT_EQ(Fetch(server.Url("/count")).Body, "1");
    EXPECT_EQ(Fetch(server.Url("/count")).Body, "2");
    server.Remove("/count");
    EXPECT_EQ(Fetch(server.Url("/count")).Status, 404);
}

TEST_F(WebClientTest, LocalHttpServerStopsPromptlyWhileARequestStalls) {
    Outcome outcome;
    {
        LocalHttpServer local;
        local.ServeDelayed("/stall", "late", 5.0);
        web.Get(local.Url("/stall"), Record(outcome));
        // Waits until the request has reached the server. Stopping earlier would not show how it
        // behaves with an answer still pending.
        const auto deadline = Clock::now() + SafetyLimit;
        while (local.RequestCount("/stall") == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
        ASSERT_EQ(local.RequestCount("/stall"), 1);
    }
    // The server has gone and closed the connection, so the client reports a failure without
    // waiting out the 5 s.
    ASSERT_TRUE(PumpUntil(dispatcher, [&] { return outcome.Calls > 0; }));
    // A server that waited out the stall before stopping would have answered "late".
    EXPECT_FALSE(outcome.Result.Ok());
}

} // namespace
