#pragma once
// HTTP(S) GET on libcurl, off the main thread. One worker thread per client runs every
// transfer of that client at once (a curl multi handle); results come back through the
// MainThreadDispatcher, so callbacks always run on the main thread, in RunPending().
//
//   auto request = web.Get(url, [](const engine::WebResult& r) { if (r.Ok()) Use(r.Body); });
//   ... each frame: bar.SetFill(request->Progress()); dispatcher.RunPending();
//
// Only http and https URLs are fetched (redirects too), and a request that starts on https
// never follows a redirect to plain http; TLS verification is always on.
#include <functional>
#include <memory>
#include <string>

#include "engine/WebRequest.h"

namespace engine {

class MainThreadDispatcher;

class WebClient {
public:
    using Callback = std::function<void(const WebResult&)>;

    // Results are handed to dispatcher.Enqueue; the dispatcher must outlive the client.
    explicit WebClient(MainThreadDispatcher& dispatcher);
    // Cancels what is still running and joins the worker. No callback runs after this,
    // not even one already queued on the dispatcher. Main thread only.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The body in memory. onDone may be empty.
    std::shared_ptr<WebRequest> Get(const std::string& url, Callback onDone, WebRequestOptions options = {});
    // Streams the body to path + ".part" and renames it to path on success; on any failure the
    // .part file is removed and a file already at path is left as it was. Parent folders are made.
    std::shared_ptr<WebRequest> GetToFile(const std::string& url, const std::string& path, Callback onDone,
                                          WebRequestOptions options = {});

    // Requests that have not finished yet.
    size_t ActiveCount() const;

private:
    std::shared_ptr<WebRequest> Start(const std::string& url, const std::string& path, Callback onDone,
                                      WebRequestOptions options);

    MainThreadDispatcher& _dispatcher;
    std::shared_ptr<bool> _alive; // read and cleared on the main thread only
    std::unique_ptr<WebClientWorker> _worker;
};

} // namespace engine
