#pragma once
// One web request: its result and options, and the handle that the caller and the web
// worker share (progress, done, cancel). WebClient makes them; see WebClient.h.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

enum class WebResultKind {
    Success,         // a 2xx answer, the whole body received (and, for GetToFile, the file in place)
    ConnectionError, // no answer: host not found, refused, time-out, TLS failure, connection lost
    ProtocolError,   // the server answered but not with 2xx (Status tells), or a refused redirect
    DataError,       // bad URL (not http/https), body shorter than its Content-Length, too large
    FileError,       // GetToFile only: the local file could not be written (disk full, no access)
    Cancelled,       // WebRequest::Cancel() before the request finished
};

const char* ToString(WebResultKind kind);

struct WebResult {
    WebResultKind Kind = WebResultKind::DataError;
    long Status = 0;   // HTTP status of the last answer, 0 when there was none
    std::string Body;  // Get: the body (also of an error answer); GetToFile: an error answer's body only
    std::string Error; // empty on success; otherwise words for the log
    bool Ok() const { return Kind == WebResultKind::Success; }
};

struct WebRequestOptions {
    double TimeoutSeconds = 30;        // the whole request, connect included; <= 0: no limit
    double ConnectTimeoutSeconds = 10; // <= 0: curl's default
    // A stall: no byte of the answer for this long (counted from the start, then from each
    // byte) ends the request as a time-out, however long a steady transfer takes; <= 0: off.
    // Large downloads use this in place of TimeoutSeconds.
    double StallSeconds = 0;
    size_t MaxBytes = size_t{512} << 20; // a larger body is a DataError; 0: no limit
    // PEM text of the certificates to trust instead of the system's store (empty: the system's).
    // Verification stays on either way; this is for devices without a usable store and for tests.
    std::string CaCertificatesPem;
};

class WebClient;
class WebClientWorker;

// Shared between the caller and the worker. Every member is safe from any thread.
class WebRequest {
public:
    struct Wake; // how Cancel() rouses the worker (defined in WebClient.cpp)
    struct Key { private: Key() = default; friend class WebClient; };
    WebRequest(Key, std::string url, std::shared_ptr<Wake> wake);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // 0..1: received / Content-Length; 0 while the length is unknown; 1 once done.
    float Progress() const;
    uint64_t BytesReceived() const { return _received.load(); }
    // The announced Content-Length, or -1 while unknown.
    int64_t BytesTotal() const { return _total.load(); }
    // True once the worker has finished with the request; the callback may still be queued.
    bool IsDone() const { return _done.load(); }
    // Stops the transfer; the callback then reports Cancelled, on the main thread as always.
    // Once the request has finished (its result decided) this does nothing.
    void Cancel();
    bool CancelRequested() const { return _phase.load() == Phase::Cancelling; }
    const std::string& Url() const { return _url; }

private:
    friend class WebClient;
    friend class WebClientWorker;
    enum class Phase { Running, Finishing, Cancelling };
    // Worker side: claims the result (false when Cancel() came first).
    bool BeginFinish();
    void MarkDone() { _done.store(true); }

    const std::string _url;
    std::shared_ptr<Wake> _wake;
    std::atomic<Phase> _phase{Phase::Running};
    std::atomic<bool> _done{false};
    std::atomic<uint64_t> _received{0};
    std::atomic<int64_t> _total{-1};
};

} // namespace engine
