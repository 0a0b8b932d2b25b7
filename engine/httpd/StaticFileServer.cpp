/*
 * Serves the files of one folder over HTTP with httplib. Bind sets up the routes and takes the
 * port; Run then answers requests and blocks its thread until Stop is called from another one.
 * Bind must have succeeded before Run, which listens on the socket already bound.
 */
#include "engine/httpd/StaticFileServer.h"

#include <httplib.h>

#include "engine/Files.h"

namespace engine {

struct StaticFileServer::Impl {
    httplib::Server Server;
    int Port = 0;
};

StaticFileServer::StaticFileServer() : _impl(std::make_unique<Impl>()) {}
StaticFileServer::~StaticFileServer() { Stop(); }

bool StaticFileServer::Bind(const std::string& folder, const std::string& host, int port, std::string* error) {
    if (!Files::IsDirectory(folder)) {
        if (error) *error = "'" + folder + "' is not a folder";
        return false;
    }
    // The mount point refuses paths with "..", so nothing outside the folder is served.
    if (!_impl->Server.set_mount_point("/", folder)) {
        if (error) *error = "cannot serve '" + folder + "'";
        return false;
    }
    _impl->Server.set_file_extension_and_mimetype_mapping("json", "application/json");
    _impl->Server.set_file_extension_and_mimetype_mapping("zip", "application/zip");
    // httplib looks for a file under the mount point first, so this handler gets only the GET and
    // HEAD requests that matched none.
    _impl->Server.Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
    });
    if (port == 0) {
        // The system picks the port, which is kept so that Port() can tell it.
        _impl->Port = _impl->Server.bind_to_any_port(host);
        if (_impl->Port <= 0) {
            if (error) *error = "cannot listen on " + host;
            return false;
        }
    } else {
        if (!_impl->Server.bind_to_port(host, port)) {
            if (error) *error = "cannot listen on " + host + ":" + std::to_string(port) + " (is it in use?)";
            return false;
        }
        _impl->Port = port;
    }
    return true;
}

int StaticFileServer::Port() const { return _impl->Port; }

void StaticFileServer::Run(const std::function<void(const std::string&)>& log) {
    if (log) {
        // The server keeps the logger after Run returns, so log is captured by copy. It is called
        // on the server's worker threads.
        _impl->Server.set_logger([log](const httplib::Request& req, const httplib::Response& res) {
            log(req.method + " " + req.path + " " + std::to_string(res.status));
        });
    }
    _impl->Server.listen_after_bind();
}

void StaticFileServer::Stop() { _impl->Server.stop(); }

} // namespace engine
