#pragma once
// A static HTTP server over one folder, for the developer tools (`glimmo-dev serve`): GET and
// HEAD of the folder's files, content types from the file's extension, paths that would leave
// the folder refused, nothing else answered. It listens on the given host (loopback unless a
// caller asks otherwise) and serves on its own threads until Stop. Not part of the game: only
// glimmo-dev links it.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class StaticFileServer {
public:
    StaticFileServer();
    ~StaticFileServer();
    StaticFileServer(const StaticFileServer&) = delete;
    StaticFileServer& operator=(const StaticFileServer&) = delete;

    // Binds host:port (port 0 picks a free one). False with a reason when the folder is not a
    // folder or the address cannot be bound.
    bool Bind(const std::string& folder, const std::string& host, int port, std::string* error);
    int Port() const;
    // Serves until Stop is called (from another thread). Each request is reported to the log
    // callback as "GET /path 200" when one is set.
    void Run(const std::function<void(const std::string&)>& log = {});
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
