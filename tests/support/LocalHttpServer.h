#pragma once
// A small HTTP server for tests, in the test's own process, on 127.0.0.1 and a free port
// (cpp-httplib underneath). It serves what the test tells it and can misbehave on purpose:
// wait before answering, trickle the body, send less than its Content-Length, any status.
//
//   LocalHttpServer server;                            // listening once constructed
//   server.Serve("/config.json", R"({"a":1})");
//   server.ServeFile("/packs/animals.zip", "content/animals.zip");
//   server.ServeDirectory("/cdn", contentFolder);      // a static content server
//   web.Get(server.Url("/config.json"), ...);
//   EXPECT_EQ(server.RequestCount("/config.json"), 1);
//
//   LocalHttpServer tls(LocalHttpServer::Https);        // a self-signed certificate,
//   options.CaCertificatesPem = tls.CertificatePem();   // made fresh for 127.0.0.1
//
// Routes match the path exactly (the query string is ignored) and may be set, replaced or
// removed at any time, also while requests run. Unknown paths answer 404. Every wait inside
// the server ends at once when it is destroyed, so a stalled route never slows a test's end.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class LocalHttpServer {
public:
    enum Scheme { Http, Https };

    struct Reply {
        int Status = 200;
        std::string Body;
        std::string ContentType; // empty: guessed from the path's extension
        std::vector<std::pair<std::string, std::string>> Headers;
        double DelaySeconds = 0;      // wait this long before answering (a stalled server)
        size_t SendBytes = size_t(-1); // send only this much of the body, then close the
                                       // connection; Content-Length still says Body.size()
        size_t ChunkBytes = 0;         // > 0: send the body in pieces of this size ...
        double ChunkDelaySeconds = 0;  // ... with this pause before each piece after the first
    };

    struct Request {
        std::string Method;
        std::string Path;
        std::string Query; // without the '?'
        std::multimap<std::string, std::string> Headers;
        std::string Header(const std::string& name) const; // first value, or empty
    };

    using Handler = std::function<Reply(const Request&)>;

    explicit LocalHttpServer(Scheme scheme = Http);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:PORT" + path (https for an Https server); path should start with '/'.
    std::string Url(const std::string& path = "/") const;
    // The PEM certificate of an Https server (empty for Http): trust it to reach this server.
    const std::string& CertificatePem() const;

    void Serve(const std::string& path, Reply reply);
    void Serve(const std::string& path, std::string body, std::string contentType = {});
    // The file is read at each request, so a test may rewrite it; a missing file answers 404.
    void ServeFile(const std::string& path, const std::string& filePath, std::string contentType = {});
    // Every file under folder, at urlPrefix + its relative path (e.g. "/cdn" -> /cdn/a/b.zip).
    void ServeDirectory(const std::string& urlPrefix, const std::string& folder);
    void ServeStatus(const std::string& path, int status, std::string body = {});
    void ServeRedirect(const std::string& path, const std::string& location, int status = 302);
    // Answers only after the delay (with the body then).
    void ServeDelayed(const std::string& path, std::string body, double delaySeconds);
    // Announces the whole body's length, sends sentBytes of it and closes the connection.
    void ServeTruncated(const std::string& path, std::string body, size_t sentBytes);
    // The whole body with its length, in pieces with pauses between them.
    void ServeSlowly(const std::string& path, std::string body, size_t chunkBytes, double chunkDelaySeconds);
    // Decides the reply per request. It runs on a server thread, possibly on several at once.
    void Handle(const std::string& path, Handler handler);

    void Remove(const std::string& path);
    void Clear(); // every route and folder

    // Requests seen so far (any path, also unknown ones), in arrival order.
    int RequestCount(const std::string& path) const;
    int RequestCount() const;
    std::vector<Request> Requests() const;

    // Stops listening now (the port refuses connections); the destructor does it otherwise.
    void Stop();

    // A body of n bytes that is easy to check (a repeating alphabet).
    static std::string MakeBody(size_t n);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
