/*
 * Fetches URLs with libcurl on a worker thread and hands the outcomes back as WebResults. Start
 * checks the URL and gives a Transfer to the worker, which attaches a curl handle and feeds the
 * arriving bytes to memory or to a .part file. The two threads share the incoming list under a
 * mutex, an atomic count, and the request's phase, where one compare-and-swap decides whether a
 * cancel or a finish wins. A transfer ends in either Deliver or Abandon, which lower the count.
 * Results travel as lambdas that test an alive flag, cleared when the client is destroyed.
 */
#include "engine/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/MainThreadDispatcher.h"

#ifndef GLIMMO_VERSION
// Has to be a string literal, because the user agent joins it to "Glimmo/" at compile time.
#define GLIMMO_VERSION "dev"
#endif

namespace engine {

// Returns literals, so nothing has to be freed. Without a default case, compilers that check enums
// can warn about a kind that is not handled.
const char* ToString(WebResultKind kind) {
    switch (kind) {
    case WebResultKind::Success: return "Success";
    case WebResultKind::ConnectionError: return "ConnectionError";
    case WebResultKind::ProtocolError: return "ProtocolError";
    case WebResultKind::DataError: return "DataError";
    case WebResultKind::FileError: return "FileError";
    case WebResultKind::Cancelled: return "Cancelled";
    }
    return "?";
}

// ----------------------------------------------------------------------------------------------
// WebRequest

struct WebRequest::Wake {
    // Held during the wakeup and while Multi is cleared, so the worker cannot free the handle in
    // the middle of a Poke.
    std::mutex Mutex;
    CURLM* Multi = nullptr; // null once the worker has gone

    // curl_multi_wakeup may be called from another thread. A wakeup sent before the worker reaches
    // curl_multi_poll is not lost: the next poll returns at once.
    void Poke() {
        std::lock_guard lock(Mutex);
        if (Multi) curl_multi_wakeup(Multi);
    }
};

// A refused request gets a null wake, as it has no worker to rouse.
WebRequest::WebRequest(Key, std::string url, std::shared_ptr<Wake> wake)
    : _url(std::move(url)), _wake(std::move(wake)) {}

// Stays at 0 while the size is unknown and becomes 1 when the request is done, even after a
// failure. With 250 of 1000 bytes in, it gives 0.25.
float WebRequest::Progress() const {
    if (_done.load()) return 1.0f;
    const int64_t total = _total.load();
    if (total <= 0) return 0.0f;
    const double fraction = static_cast<double>(_received.load()) / static_cast<double>(total);
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

// Succeeds only from Running, so a second cancel, or one after BeginFinish, changes nothing and
// sends no wakeup. The transfer itself ends later, on the worker thread.
void WebRequest::Cancel() {
    Phase expected = Phase::Running;
    if (_phase.compare_exchange_strong(expected, Phase::Cancelling) && _wake) _wake->Poke();
}

// Competes with Cancel for the same atomic, and only one of them can move it out of Running.
// Complete takes false to mean that a cancel came first.
bool WebRequest::BeginFinish() {
    Phase expected = Phase::Running;
    return _phase.compare_exchange_strong(expected, Phase::Finishing);
}

// ----------------------------------------------------------------------------------------------
// Helpers

namespace {

constexpr size_t MaxErrorBodyInFile = 64 * 1024; // GetToFile keeps this much of an error answer

// curl_global_init is process-wide, so several clients share one call. A failure is logged but not
// tried again, since call_once counts the lambda's normal return as done.
void EnsureCurlInitialized() {
    static std::once_flag once;
    std::call_once(once, [] {
        const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK) Log::Error("WebClient", std::string("curl_global_init failed: ") + curl_easy_strerror(rc));
    });
}

// "http://x" or "https://x", scheme in any case, with a host part.
bool IsHttpUrl(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i) {
            // Without the cast, a byte above 127 could reach tolower as a negative value, which is
            // undefined.
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return url[n] != '/';
    };
    return startsWith("http://") || startsWith("https://");
}

bool IsHttpsUrl(const std::string& url) {
    return url.size() > 8 && std::tolower(static_cast<unsigned char>(url[4])) == 's' && IsHttpUrl(url);
}

// The lambda keeps its own reference to the flag, so it can still read it after the client is
// gone. The flag is a plain bool, which works only because callbacks and the client's destructor
// share the main thread.
void EnqueueResult(MainThreadDispatcher& dispatcher, const std::shared_ptr<bool>& alive,
                   WebClient::Callback onDone, WebResult result) {
    if (!onDone) return;
    dispatcher.Enqueue([alive, onDone = std::move(onDone), result = std::move(result)] {
        if (*alive) onDone(result);
    });
}

// %g drops trailing zeros: 10.0 becomes "10", where std::to_string would give "10.000000".
std::string FormatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

} // namespace

// ----------------------------------------------------------------------------------------------
// The worker: one thread, one curl multi handle, every transfer of the client.

struct Transfer {
    // The caller holds this too, so the request can outlive the transfer.
    std::shared_ptr<WebRequest> Request;
    WebClient::Callback OnDone;
    WebRequestOptions Options;
    std::string Path; // empty: body in memory
    std::string PartPath;
    std::FILE* File = nullptr;
    std::string Body;
    bool StatusKnown = false;
    bool GoodStatus = false;
    // This flag and FileFailed record why OnWrite refused a piece; curl reports CURLE_WRITE_ERROR
    // for both.
    bool TooLarge = false;
    // Tells a body that never came from one already written and closed, since File is null in both
    // cases.
    bool PartOpened = false;
    bool FileFailed = false;
    std::string FileErrorText;
    bool Secure = false;  // started on https: redirects stay on https
    bool Stalled = false; // ended by the stall check
    curl_off_t LastSeen = 0;                       // bytes of the answer at the last check ...
    std::chrono::steady_clock::time_point LastByte; // ... and when that count last grew
    // Body bytes accepted so far. Error answers to GetToFile are not counted.
    uint64_t Received = 0;
    CURL* Easy = nullptr;
    // curl may write here until the easy handle is cleaned up, so CleanupEasy has to run before
    // the transfer is destroyed.
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
};

// Once Add has handed a Transfer over, only the worker thread touches it, so it needs no lock.
// curl keeps raw pointers to it, and unique_ptr keeps that address fixed while the vectors grow
// and shift.
class WebClientWorker {
public:
    WebClientWorker(MainThreadDispatcher& dispatcher, std::shared_ptr<bool> alive)
        : _dispatcher(dispatcher), _alive(std::move(alive)), _wake(std::make_shared<WebRequest::Wake>()) {
        _multi = curl_multi_init();
        if (!_multi) {
            Log::Error("WebClient", "curl_multi_init failed: every request will fail");
            return;
        }
        // Published before the thread starts; all members are built by then, so Run sees a
        // complete object.
        _wake->Multi = _multi;
        _thread = std::thread([this] { Run(); });
    }

    bool Usable() const { return _multi != nullptr; }

    // The wakeup cuts short a poll that could sleep for a second. If curl_multi_init failed there
    // is no thread: Poke finds null and the join is skipped.
    ~WebClientWorker() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake->Poke();
        if (_thread.joinable()) _thread.join();
    }

    const std::shared_ptr<WebRequest::Wake>& Wake() const { return _wake; }

    // The count goes up under the lock that publishes the transfer. Otherwise the worker could
    // finish it and lower the count first, wrapping the unsigned value below zero.
    void Add(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(_mutex);
            _incoming.push_back(std::move(transfer));
            ++_count;
        }
        _wake->Poke();
    }

    size_t ActiveCount() const { return _count.load(); }

private:
    // Each round takes in new transfers, ends cancelled ones, lets curl move data, collects what
    // has finished and then sleeps.
    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            bool stopping = false;
            {
                std::lock_guard lock(_mutex);
                // Swapping keeps the lock short: no curl or file work happens while Add might be
                // waiting for it.
                fresh.swap(_incoming);
                stopping = _stopping;
            }
            if (stopping) {
                for (auto& t : fresh) Abandon(*t);
                break;
            }
            for (auto& t : fresh) Begin(std::move(t));

            // The index stays put after a detach, because erase has moved the next transfer into
            // slot i.
            for (size_t i = 0; i < _active.size();) {
                if (_active[i]->Request->CancelRequested()) {
                    auto t = Detach(_active[i].get());
                    FinishCancelled(*t);
                } else {
                    ++i;
                }
            }

            int running = 0;
            // OnWrite and OnTransferInfo are called from inside this, on the worker thread.
            curl_multi_perform(_multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                CURL* easy = message->easy_handle;
                const CURLcode code = message->data.result; // copied before the handle goes
                char* priv = nullptr;
                curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
                // The temporary from Detach lives until the end of the statement, so the transfer
                // is destroyed right after Complete returns.
                if (auto* raw = reinterpret_cast<Transfer*>(priv)) Complete(*Detach(raw), code);
            }
            // Sleeps until a socket is ready, a curl timer is due, a Poke arrives or a second has
            // passed.
            curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }
        // Easy handles must leave the multi handle before it is cleaned up. Abandon can also lock
        // the wake's mutex through Cancel, so it has to stay outside the block below.
        for (auto& t : _active) Abandon(*t);
        _active.clear();
        {
            std::lock_guard lock(_wake->Mutex);
            // The game may cancel a request it kept after the client is gone; its Poke then finds
            // null and not a freed handle.
            _wake->Multi = nullptr;
        }
        curl_multi_cleanup(_multi);
    }

    // Takes ownership: the transfer either joins _active or is delivered here and destroyed on
    // return.
    void Begin(std::unique_ptr<Transfer> t) {
        if (t->Request->CancelRequested()) {
            FinishCancelled(*t);
            return;
        }
        CURL* easy = curl_easy_init();
        if (!easy) {
            t->Request->BeginFinish();
            Deliver(*t, {WebResultKind::ConnectionError, 0, {}, "could not start the request (curl_easy_init failed)"});
            return;
        }
        t->Easy = easy;
        Configure(*t);
        const CURLMcode added = curl_multi_add_handle(_multi, easy);
        if (added != CURLM_OK) {
            // The handle never joined the multi handle, so there is nothing to remove it from.
            CleanupEasy(*t);
            t->Request->BeginFinish();
            Deliver(*t, {WebResultKind::ConnectionError, 0, {},
                         std::string("could not start the request (") + curl_multi_strerror(added) + ")"});
            return;
        }
        _active.push_back(std::move(t));
    }

    static void Configure(Transfer& t) {
        CURL* e = t.Easy;
        const WebRequestOptions& o = t.Options;
        curl_easy_setopt(e, CURLOPT_URL, t.Request->Url().c_str());
        // Lets Run get from a finished easy handle back to its Transfer through CURLINFO_PRIVATE.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.ErrorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebClientWorker::OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        // Keeps curl from using signals for timeouts, which do not mix with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Glimmo/" GLIMMO_VERSION);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        // A redirect may not drop the encryption the request started with.
        t.Secure = IsHttpsUrl(t.Request->Url());
#if LIBCURL_VERSION_NUM >= 0x075500
        // The first option limits the URL itself, the second what a redirect may lead to.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t.Secure ? "https" : "http,https");
#else
        curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, t.Secure ? long(CURLPROTO_HTTPS) : long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
        // The first option checks the certificate's chain of trust; the value 2 in the second
        // demands that it names the host.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!o.CaCertificatesPem.empty()) {
#if LIBCURL_VERSION_NUM >= 0x074D00
            // CURL_BLOB_COPY makes curl keep its own copy, so this local may go out of scope.
            curl_blob blob{const_cast<char*>(o.CaCertificatesPem.data()), o.CaCertificatesPem.size(), CURL_BLOB_COPY};
            curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
#else
            Log::Error("WebClient", "CaCertificatesPem needs libcurl 7.77 or newer; using the system's store");
#endif
        }
        if (o.TimeoutSeconds > 0) {
            // Whole milliseconds: 2.5 s gives 2500. The floor matters for tiny values: 0.0004 s
            // would be cut to 0, which curl reads as no limit.
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(o.TimeoutSeconds * 1000)));
        }
        if (o.ConnectTimeoutSeconds > 0) {
            // Here 0 would bring back curl's default connect limit, hence the same floor.
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                             std::max(1L, static_cast<long>(o.ConnectTimeoutSeconds * 1000)));
        }
        // Lets curl refuse a size the server announces; OnWrite catches bodies that arrive without
        // one.
        if (o.MaxBytes > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.MaxBytes));
        if (o.StallSeconds > 0) {
            // curl calls this at least about once a second while a transfer is idle, and after
            // every piece that arrives.
            t.LastByte = std::chrono::steady_clock::now();
            curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &WebClientWorker::OnTransferInfo);
            curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
            // curl calls the progress function only when this is 0.
            curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        }
    }

    // The stall check: aborts once no byte has come for StallSeconds.
    static int OnTransferInfo(void* user, curl_off_t /*dltotal*/, curl_off_t dlnow, curl_off_t /*ultotal*/,
                              curl_off_t /*ulnow*/) {
        // The clock starts in Configure, so time spent connecting counts as silence too. With
        // StallSeconds 10 and the last byte at second 3, the first call from second 13 on aborts.
        auto& t = *static_cast<Transfer*>(user);
        const auto now = std::chrono::steady_clock::now();
        if (dlnow != t.LastSeen) {
            t.LastSeen = dlnow;
            t.LastByte = now;
            return 0;
        }
        if (std::chrono::duration<double>(now - t.LastByte).count() < t.Options.StallSeconds) return 0;
        t.Stalled = true;
        return 1; // CURLE_ABORTED_BY_CALLBACK
    }

    // Returning less than n makes curl end the transfer with CURLE_WRITE_ERROR, which Failure then
    // explains from the flags set here.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (t.Request->CancelRequested()) return 0; // the loop reports Cancelled
        // The status is known by the first piece of the body, so it is read once. An empty body
        // never gets here, which is why Complete asks for the status itself.
        if (!t.StatusKnown) {
            long status = 0;
            curl_easy_getinfo(t.Easy, CURLINFO_RESPONSE_CODE, &status);
            t.GoodStatus = status >= 200 && status < 300;
            t.StatusKnown = true;
            if (t.GoodStatus) {
                curl_off_t length = -1;
                curl_easy_getinfo(t.Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
                t.Request->_total.store(length > 0 ? static_cast<int64_t>(length) : -1);
                if (t.Path.empty() && length > 0 && WithinLimit(t, static_cast<uint64_t>(length))) {
                    t.Body.reserve(static_cast<size_t>(length));
                }
            }
        }
        if (!t.GoodStatus && !t.Path.empty()) { // an error answer never goes into the file
            // With 60000 bytes kept and 10000 arriving, room is 5536 and the rest is dropped. The
            // inner min keeps the unsigned subtraction from wrapping.
            const size_t room = MaxErrorBodyInFile - std::min(MaxErrorBodyInFile, t.Body.size());
            t.Body.append(data, std::min(n, room));
            // Claiming all n bytes lets the answer run to its end, so it is reported as a
            // ProtocolError and not as a write error.
            return n;
        }
        // Tested before storing: with a limit of 1000 and 900 bytes in, a piece of 200 is refused
        // whole.
        if (!WithinLimit(t, t.Received + n)) {
            t.TooLarge = true;
            return 0;
        }
        if (t.Path.empty()) {
            t.Body.append(data, n);
        } else {
            // The file is opened at the first good piece, so an error answer does not create one.
            if (!t.File && !OpenPart(t)) return 0;
            if (std::fwrite(data, 1, n, t.File) != n) {
                t.FileFailed = true;
                t.FileErrorText = std::strerror(errno);
                return 0;
            }
        }
        t.Received += n;
        // An error page kept in memory does not move the progress.
        if (t.GoodStatus) t.Request->_received.store(t.Received);
        return n;
    }

    // A MaxBytes of 0 means no limit; a body of exactly MaxBytes still fits.
    static bool WithinLimit(const Transfer& t, uint64_t bytes) {
        return t.Options.MaxBytes == 0 || bytes <= t.Options.MaxBytes;
    }

    static bool OpenPart(Transfer& t) {
        std::error_code ec;
        const auto parent = std::filesystem::path(t.Path).parent_path();
        // An error here is not reported by itself; the fopen below then fails and supplies the
        // text.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        t.File = std::fopen(t.PartPath.c_str(), "wb");
        t.PartOpened = t.File != nullptr;
        if (!t.File) {
            t.FileFailed = true;
            t.FileErrorText = std::strerror(errno);
            return false;
        }
        return true;
    }

    // Closes the .part file; false when its last bytes could not be written.
    static bool ClosePart(Transfer& t) {
        if (!t.File) return true;
        // Buffered bytes may reach the disk only now, so a full disk can show up here and not in
        // fwrite. fclose runs even after a failed flush, and the first error text is kept.
        bool ok = std::fflush(t.File) == 0;
        if (!ok) t.FileErrorText = std::strerror(errno);
        if (std::fclose(t.File) != 0 && ok) {
            ok = false;
            t.FileErrorText = std::strerror(errno);
        }
        t.File = nullptr;
        if (!ok) t.FileFailed = true;
        return ok;
    }

    // Closes first, because Windows normally refuses to delete an open file. A .part file that
    // does not exist is no error.
    static void RemovePart(Transfer& t) {
        if (t.Path.empty()) return;
        ClosePart(t);
        std::error_code ec;
        std::filesystem::remove(t.PartPath, ec);
    }

    // Takes a transfer out of the multi handle and the active list.
    std::unique_ptr<Transfer> Detach(Transfer* raw) {
        // The transfer must be in _active, as the iterator is used without an end check. Its easy
        // handle stays alive so that Complete can still query it.
        auto it = std::find_if(_active.begin(), _active.end(), [raw](const auto& p) { return p.get() == raw; });
        std::unique_ptr<Transfer> t = std::move(*it);
        _active.erase(it);
        curl_multi_remove_handle(_multi, t->Easy);
        return t;
    }

    static void CleanupEasy(Transfer& t) {
        if (t.Easy) curl_easy_cleanup(t.Easy);
        t.Easy = nullptr;
    }

    void Complete(Transfer& t, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(t.Easy, CURLINFO_RESPONSE_CODE, &status);
        // Closed before the outcome is settled, so that the file can be renamed or removed below.
        const bool fileWritten = ClosePart(t);
        if (!t.Request->BeginFinish()) { // Cancel() came first
            FinishCancelled(t);
            return;
        }
        WebResult r;
        r.Status = status;
        if (code == CURLE_OK) {
            // For curl an HTTP 404 is a completed transfer, so the status has to be judged here.
            if (status < 200 || status >= 300) {
                r.Kind = WebResultKind::ProtocolError;
                r.Error = "the server answered HTTP " + std::to_string(status);
                r.Body = std::move(t.Body);
            } else if (t.Path.empty()) {
                r.Kind = WebResultKind::Success;
                r.Body = std::move(t.Body);
            } else {
                r = FinishFile(t, status, fileWritten);
            }
        } else {
            r = Failure(t, code, status);
        }
        CleanupEasy(t);
        // Covers a failed rename too; after a success the .part file has already become the
        // target.
        if (!r.Ok()) RemovePart(t);
        Deliver(t, std::move(r));
    }

    static WebResult FinishFile(Transfer& t, long status, bool fileWritten) {
        WebResult r;
        r.Status = status;
        if (t.FileFailed || !fileWritten) {
            r.Kind = WebResultKind::FileError;
            r.Error = "could not write " + t.PartPath + ": " + t.FileErrorText;
            return r;
        }
        if (!t.PartOpened) { // an empty body: the file is still made
            if (!OpenPart(t) || !ClosePart(t)) {
                r.Kind = WebResultKind::FileError;
                r.Error = "could not write " + t.PartPath + ": " + t.FileErrorText;
                return r;
            }
        }
        std::error_code ec;
        // Replaces a file already at the path, which stays untouched until the new one is
        // complete.
        std::filesystem::rename(t.PartPath, t.Path, ec);
        if (ec) {
            r.Kind = WebResultKind::FileError;
            r.Error = "could not rename " + t.PartPath + " to " + t.Path + ": " + ec.message();
            return r;
        }
        r.Kind = WebResultKind::Success;
        return r;
    }

    // Sorts curl's code into a result kind with readable words, then adds curl's own detail in
    // brackets.
    static WebResult Failure(Transfer& t, CURLcode code, long status) {
        WebResult r;
        r.Status = status;
        std::string words;
        switch (code) {
        case CURLE_WRITE_ERROR:
            if (t.FileFailed) {
                r.Kind = WebResultKind::FileError;
                words = "could not write " + t.PartPath + ": " + t.FileErrorText;
            } else if (t.TooLarge) {
                r.Kind = WebResultKind::DataError;
                words = "the body is larger than " + std::to_string(t.Options.MaxBytes) + " bytes";
            } else {
                r.Kind = WebResultKind::DataError;
                words = "the body could not be stored";
            }
            break;
        case CURLE_FILESIZE_EXCEEDED:
            r.Kind = WebResultKind::DataError;
            words = "the body is larger than " + std::to_string(t.Options.MaxBytes) + " bytes";
            break;
        case CURLE_PARTIAL_FILE: {
            r.Kind = WebResultKind::DataError;
            words = "the body ended early: got " + std::to_string(t.Received) + " of " +
                    std::to_string(t.Request->BytesTotal()) + " bytes";
            break;
        }
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_URL_MALFORMAT:
            r.Kind = WebResultKind::DataError;
            words = code == CURLE_URL_MALFORMAT ? "malformed URL" : "the body could not be decoded";
            break;
        // OnTransferInfo returns an abort only after setting Stalled.
        case CURLE_ABORTED_BY_CALLBACK:
            r.Kind = WebResultKind::ConnectionError;
            words = t.Stalled ? "timed out: no data for " + FormatSeconds(t.Options.StallSeconds) + " s"
                              : "the request was stopped";
            break;
        case CURLE_OPERATION_TIMEDOUT:
            r.Kind = WebResultKind::ConnectionError;
            words = "timed out (limit " + FormatSeconds(t.Options.TimeoutSeconds) + " s, connect " +
                    FormatSeconds(t.Options.ConnectTimeoutSeconds) + " s)";
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            r.Kind = WebResultKind::ConnectionError;
            words = "could not find the server";
            break;
        case CURLE_COULDNT_CONNECT:
            r.Kind = WebResultKind::ConnectionError;
            words = "could not connect to the server";
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
            r.Kind = WebResultKind::ConnectionError;
            words = "the secure connection failed";
            break;
        case CURLE_GOT_NOTHING:
            r.Kind = WebResultKind::ConnectionError;
            words = "the server closed the connection without an answer";
            break;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
            r.Kind = WebResultKind::ConnectionError;
            words = "the connection was lost";
            break;
        // Start has already refused other schemes, so the words blame a redirect.
        case CURLE_UNSUPPORTED_PROTOCOL:
            r.Kind = WebResultKind::ProtocolError;
            words = t.Secure ? "refused a redirect from https to a URL that is not https"
                             : "refused a redirect to a URL that is not http or https";
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            r.Kind = WebResultKind::ProtocolError;
            words = "too many redirects";
            break;
        case CURLE_WEIRD_SERVER_REPLY:
            r.Kind = WebResultKind::ProtocolError;
            words = "the server's answer is not HTTP";
            break;
        default:
            r.Kind = WebResultKind::ConnectionError;
            words = "the request failed";
            break;
        }
        // The buffer stays empty when curl has no detail; the general text for the code is used
        // then.
        const char* detail = t.ErrorBuffer[0] ? t.ErrorBuffer : curl_easy_strerror(code);
        r.Error = words + " (" + detail + ")";
        // For GetToFile a body is passed on only from an error answer, since good bytes went to
        // the file.
        if (r.Kind == WebResultKind::ProtocolError && (t.Path.empty() || !t.GoodStatus)) r.Body = std::move(t.Body);
        return r;
    }

    // Also serves a transfer cancelled before Begin gave it a handle, which CleanupEasy accepts.
    void FinishCancelled(Transfer& t) {
        CleanupEasy(t);
        RemovePart(t);
        Deliver(t, {WebResultKind::Cancelled, 0, {}, "cancelled"});
    }

    // Gone with the client: no callback at all.
    void Abandon(Transfer& t) {
        if (t.Easy) curl_multi_remove_handle(_multi, t.Easy);
        CleanupEasy(t);
        RemovePart(t);
        // The caller may still hold the request, so it is cancelled and marked done although no
        // result will come.
        t.Request->Cancel();
        t.Request->MarkDone();
        --_count;
    }

    // A cancel is what the caller asked for, so it is not logged as a failure.
    void Deliver(Transfer& t, WebResult r) {
        if (r.Kind != WebResultKind::Success && r.Kind != WebResultKind::Cancelled) {
            Log::Write("WebClient", "GET " + t.Request->Url() + ": " + ToString(r.Kind) + ": " + r.Error);
        }
        // Comes before the result is queued, so the request is already marked when the callback
        // runs.
        t.Request->MarkDone();
        EnqueueResult(_dispatcher, _alive, std::move(t.OnDone), std::move(r));
        --_count;
    }

    MainThreadDispatcher& _dispatcher;
    std::shared_ptr<bool> _alive;
    std::shared_ptr<WebRequest::Wake> _wake;
    CURLM* _multi = nullptr;
    // Guards _incoming and _stopping.
    std::mutex _mutex;
    std::vector<std::unique_ptr<Transfer>> _incoming;
    bool _stopping = false;
    // Atomic because ActiveCount reads it without the lock.
    std::atomic<size_t> _count{0};
    std::vector<std::unique_ptr<Transfer>> _active; // worker thread only
    std::thread _thread;
};

// ----------------------------------------------------------------------------------------------
// WebClient

WebClient::WebClient(MainThreadDispatcher& dispatcher)
    : _dispatcher(dispatcher), _alive(std::make_shared<bool>(true)) {
    // Has to precede the worker, whose constructor already makes a curl handle.
    EnsureCurlInitialized();
    _worker = std::make_unique<WebClientWorker>(dispatcher, _alive);
}

// Results queued earlier stay on the dispatcher and are dropped when their lambda finds the flag
// false. Resetting the worker blocks until its thread has ended.
WebClient::~WebClient() {
    *_alive = false;
    _worker.reset();
}

std::shared_ptr<WebRequest> WebClient::Get(const std::string& url, Callback onDone, WebRequestOptions options) {
    return Start(url, {}, std::move(onDone), std::move(options));
}

std::shared_ptr<WebRequest> WebClient::GetToFile(const std::string& url, const std::string& path, Callback onDone,
                                                 WebRequestOptions options) {
    // Checked here because Start takes an empty path to mean a body in memory.
    if (path.empty()) {
        auto request = std::make_shared<WebRequest>(WebRequest::Key{}, url, nullptr);
        // Moves the request out of Running, so a later Cancel does nothing.
        request->BeginFinish();
        request->MarkDone();
        EnqueueResult(_dispatcher, _alive, std::move(onDone),
                      {WebResultKind::FileError, 0, {}, "GetToFile needs a file path"});
        return request;
    }
    return Start(url, path, std::move(onDone), std::move(options));
}

size_t WebClient::ActiveCount() const { return _worker->ActiveCount(); }

std::shared_ptr<WebRequest> WebClient::Start(const std::string& url, const std::string& path, Callback onDone,
                                             WebRequestOptions options) {
    if (!IsHttpUrl(url) || !_worker->Usable()) {
        auto request = std::make_shared<WebRequest>(WebRequest::Key{}, url, nullptr);
        request->BeginFinish();
        request->MarkDone();
        WebResult refused{WebResultKind::DataError, 0, {}, "only http and https URLs are fetched: " + url};
        // With a good URL, the only way into this branch is a worker that could not start.
        if (IsHttpUrl(url)) refused = {WebResultKind::ConnectionError, 0, {}, "the web client could not start"};
        Log::Write("WebClient", "refused \"" + url + "\": " + refused.Error);
        EnqueueResult(_dispatcher, _alive, std::move(onDone), std::move(refused));
        return request;
    }
    auto request = std::make_shared<WebRequest>(WebRequest::Key{}, url, _worker->Wake());
    auto transfer = std::make_unique<Transfer>();
    transfer->Request = request;
    transfer->OnDone = std::move(onDone);
    transfer->Options = std::move(options);
    transfer->Path = path;
    // For "save/a.png" the bytes go to "save/a.png.part" in the same folder.
    if (!path.empty()) transfer->PartPath = path + ".part";
    // The worker owns the transfer from here on; this thread keeps only the shared request.
    _worker->Add(std::move(transfer));
    return request;
}

} // namespace engine
