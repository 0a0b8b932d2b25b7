// `glimmo-dev serve DIR [--port N] [--host ADDRESS] [--quiet]`: serves a content-server folder
// (catalogue, packs, icons, event configuration, remote values) over HTTP, on 127.0.0.1 and
// port 8080 unless told otherwise (port 0 picks a free one). Prints "serving DIR at URL" on
// its first line, then one line a request unless --quiet; SIGINT or SIGTERM stop it with exit
// code 0. Exit 2 on bad usage, 1 when the folder or the address cannot be used.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

#include "engine/httpd/StaticFileServer.h"
#include "tools/dev/DevCommand.h"

namespace {

constexpr const char* Usage = "serve DIR [--port N] [--host ADDRESS] [--quiet]";

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "glimmo-dev serve: %s\n", message.c_str());
    if (code == 2) std::fprintf(stderr, "usage: glimmo-dev %s\n", Usage);
    return code;
}

int Serve(const std::vector<std::string>& args) {
    std::string folder, host = "127.0.0.1";
    int port = 8080;
    bool quiet = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--port" || a == "--host") && i + 1 >= args.size()) return Fail(2, a + " needs a value");
        if (a == "--port") {
            const std::string& v = args[++i];
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 0 || n > 65535) return Fail(2, "'" + v + "' is not a port (0 to 65535)");
            port = static_cast<int>(n);
        } else if (a == "--host") {
            host = args[++i];
        } else if (a == "--quiet") {
            quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            return Fail(2, "unknown option '" + a + "'");
        } else if (folder.empty()) {
            folder = a;
        } else {
            return Fail(2, "one folder only");
        }
    }
    if (folder.empty()) return Fail(2, "which folder?");

    // The stop signals go to one waiting thread, not to whichever thread is serving.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    engine::StaticFileServer server;
    std::string error;
    if (!server.Bind(folder, host, port, &error)) return Fail(1, error);
    std::printf("serving %s at http://%s:%d/\n", folder.c_str(), host.c_str(), server.Port());
    std::fflush(stdout);

    std::atomic<bool> signalled{false};
    std::thread waiter([&server, &signalled, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        signalled = true;
        server.Stop();
    });
    server.Run(quiet ? std::function<void(const std::string&)>{} : [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    // Run also returns when serving fails; wake the waiter so it can be joined.
    if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}

const dev::DevCommandRegistration Registration{{"serve", Usage, Serve}};

} // namespace
