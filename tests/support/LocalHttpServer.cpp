/*
 * Runs an httplib server on a thread of its own and answers from tables that the test may change
 * meanwhile. The Serve methods, ServeFile, ServeDirectory and Handle only store routes or folders;
 * OnRequest records each request it gets, lets Resolve pick the reply, waits if asked and lets
 * Apply send it. One mutex guards the tables and the request log, another the stop flag, and the
 * two are never held together. Stop first wakes the waiting workers, then ends the listen loop and
 * joins its thread.
 */
#include "support/LocalHttpServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// Takes the text after the last dot, compared with case: "/packs/a.zip" gives application/zip,
// while "A.ZIP" or a path without a dot falls through to octet-stream.
std::string GuessContentType(const std::string& path) {
    const auto dot = path.find_last_of('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "json") return "application/json";
    if (ext == "zip") return "application/zip";
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "txt") return "text/plain; charset=utf-8";
    if (ext == "html") return "text/html; charset=utf-8";
    if (ext == "csv") return "text/csv; charset=utf-8";
    return "application/octet-stream";
}

// False only when the file can't be opened, and then out is left as it was. An empty file counts
// as read. Binary mode keeps the bytes, and so the body's length, unchanged.
bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// A fresh self-signed certificate for 127.0.0.1 and localhost, valid for a day.
struct SelfSigned {
    X509* Cert = nullptr;
    EVP_PKEY* Key = nullptr;
    std::string Pem;

    // The order matters: the key and names go in before the extensions, which are partly derived
    // from them, and signing comes after every change to the certificate.
    SelfSigned() {
        Key = EVP_EC_gen("P-256");
        Cert = X509_new();
        if (!Key || !Cert) throw std::runtime_error("LocalHttpServer: could not make a key");
        // The field counts from zero, so 2 means X.509 version 3, the version that allows
        // extensions.
        X509_set_version(Cert, 2);
        // The mask keeps the low 31 bits of the clock, so the serial is never negative and fits a
        // long of any size, while differing from one certificate to the next in practice.
        ASN1_INTEGER_set(X509_get_serialNumber(Cert), static_cast<long>(std::chrono::steady_clock::now()
                                                                             .time_since_epoch()
                                                                             .count() & 0x7fffffff));
        // Starting an hour back keeps a small clock difference from making the certificate "not
        // yet valid".
        X509_gmtime_adj(X509_getm_notBefore(Cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(Cert), 24 * 3600);
        X509_set_pubkey(Cert, Key);
        X509_NAME* name = X509_get_subject_name(Cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate requires.
        X509_set_issuer_name(Cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // The certificate stands as both issuer and subject here; the "hash" key identifier below
        // is computed from the subject's public key, so the key must already be set.
        X509V3_set_ctx(&ctx, Cert, Cert, nullptr, nullptr, 0);
        // The CA and keyCertSign entries let a client take this certificate as its own trust root.
        // The alternative names carry the address and localhost, since clients check the host
        // against them.
        const std::pair<int, const char*> extensions[] = {
            {NID_basic_constraints, "critical,CA:TRUE"},
            {NID_key_usage, "critical,digitalSignature,keyCertSign"},
            {NID_ext_key_usage, "serverAuth"},
            {NID_subject_key_identifier, "hash"},
            {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
        };
        for (const auto& [nid, value] : extensions) {
            X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value);
            if (!ext) throw std::runtime_error("LocalHttpServer: bad certificate extension");
            // X509_add_ext stores a copy, so the extension made here still has to be freed; -1
            // appends it at the end.
            X509_add_ext(Cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        if (X509_sign(Cert, Key, EVP_sha256()) == 0) throw std::runtime_error("LocalHttpServer: could not sign");
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, Cert);
        char* data = nullptr;
        // data points into the BIO's own memory, so the text must be copied into Pem before
        // BIO_free.
        const long size = BIO_get_mem_data(bio, &data);
        Pem.assign(data, static_cast<size_t>(size));
        BIO_free(bio);
    }
    ~SelfSigned() {
        X509_free(Cert);
        EVP_PKEY_free(Key);
    }
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;
};

} // namespace

// Header names are compared without case, as HTTP asks. The length test comes first because
// std::equal reads as many characters of name as key has. The casts matter since tolower is
// undefined for negative char values.
std::string LocalHttpServer::Request::Header(const std::string& name) const {
    for (const auto& [key, value] : Headers) {
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                   std::tolower(static_cast<unsigned char>(b)); })) {
            return value;
        }
    }
    return {};
}

// The state shared by the test's thread and the server's workers. It lives behind a pointer so
// that the header needs no httplib.
struct LocalHttpServer::Impl {
    struct Route {
        enum class Kind { Fixed, File, Dynamic } Type = Kind::Fixed;
        Reply Fixed;
        std::string FilePath;
        std::string ContentType;
        std::shared_ptr<Handler> Dynamic; // shared: a handler keeps its state across requests
    };

    Scheme Which = Http;
    std::unique_ptr<httplib::Server> Server;
    std::thread Thread;
    int Port = -1;
    std::string CertificatePem;

    mutable std::mutex Mutex; // routes, folders, requests
    std::map<std::string, Route> Routes;
    std::vector<std::pair<std::string, std::string>> Folders; // url prefix, folder
    // Grows with each request and is not emptied by Clear, so counts run over the server's whole
    // life.
    std::vector<Request> Seen;

    std::mutex WaitMutex;
    std::condition_variable WaitCv;
    bool Stopping = false;

    // Sleeps; false (at once) when the server is stopping.
    bool Wait(double seconds) {
        // wait_for returns the predicate's value, so a full sleep yields true here and a stop
        // yields false. The predicate is tested before sleeping, so a wait begun after Stop
        // returns at once.
        std::unique_lock lock(WaitMutex);
        return !WaitCv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return Stopping; });
    }

    // Finds the reply for a request; false for an unknown path.
    bool Resolve(const Request& request, Reply& reply) {
        // The route is copied under the lock and used after it is released. A handler may thus
        // call Serve or RequestCount on the same server without a deadlock, and a route replaced
        // or removed meanwhile stays alive for this request.
        Route route;
        std::string folderFile;
        {
            std::lock_guard lock(Mutex);
            auto it = Routes.find(request.Path);
            if (it != Routes.end()) {
                route = it->second;
            } else {
                // Folders are tried in the order they were added, and only when no exact route
                // matches. With prefix "/cdn", the path "/cdn/a/b.zip" leaves "a/b.zip", while
                // "/cdnx/a" doesn't match because of the added slash. The first match is final,
                // even if the file turns out to be missing there.
                for (const auto& [prefix, folder] : Folders) {
                    const std::string start = prefix == "/" ? "/" : prefix + "/";
                    if (request.Path.compare(0, start.size(), start) != 0) continue;
                    const std::string relative = request.Path.substr(start.size());
                    // The bare prefix names no file, and ".." is refused anywhere in the rest,
                    // even in a name such as "a..b.txt".
                    if (relative.empty() || relative.find("..") != std::string::npos) continue;
                    folderFile = folder + "/" + relative;
                    break;
                }
                if (folderFile.empty()) return false;
                route.Type = Route::Kind::File;
                route.FilePath = folderFile;
            }
        }
        switch (route.Type) {
        case Route::Kind::Fixed: reply = route.Fixed; return true;
        case Route::Kind::Dynamic: reply = (*route.Dynamic)(request); return true;
        case Route::Kind::File:
            reply = Reply{};
            reply.ContentType = route.ContentType;
            if (!ReadWholeFile(route.FilePath, reply.Body)) {
                // A missing folder file is treated as an unknown path and gets the "not found"
                // body; a missing ServeFile target answers 404 with an empty body.
                if (!folderFile.empty()) return false;
                reply.Status = 404;
                reply.Body.clear();
            }
            return true;
        }
        return false;
    }

    void Apply(const Reply& reply, const std::string& path, httplib::Response& res) {
        res.status = reply.Status;
        for (const auto& [key, value] : reply.Headers) res.set_header(key, value);
        const std::string type = reply.ContentType.empty() ? GuessContentType(path) : reply.ContentType;
        // The default SendBytes is the largest size_t, so the minimum is then the whole body. A
        // body of 100 with SendBytes 40 gives 40 and takes the provider path below.
        const size_t send = std::min(reply.SendBytes, reply.Body.size());
        if (reply.ChunkBytes == 0 && send == reply.Body.size()) {
            res.set_content(reply.Body, type);
            return;
        }
        // httplib calls the provider after this method has returned and the reply is gone, so the
        // lambda shares ownership of the body.
        auto body = std::make_shared<std::string>(reply.Body);
        const size_t chunk = reply.ChunkBytes;
        const double pause = reply.ChunkDelaySeconds;
        // The full size is announced as Content-Length even when less will be sent. httplib calls
        // back with growing offsets: ten bytes in chunks of 4 go out as 4, 4 and 2, with a pause
        // before the second and third. A false return ends the transfer early.
        res.set_content_provider(body->size(), type,
                                 [this, body, send, chunk, pause](size_t offset, size_t length, httplib::DataSink& sink) {
                                     if (offset >= send) return false; // cut: close the connection
                                     size_t n = std::min(length, send - offset);
                                     if (chunk > 0) n = std::min(n, chunk);
                                     if (offset > 0 && pause > 0 && !Wait(pause)) return false;
                                     return sink.write(body->data() + offset, n);
                                 });
    }

    // Runs before httplib's own routing and always answers Handled, so that routing is never
    // reached, whatever the request's method.
    httplib::Server::HandlerResponse OnRequest(const httplib::Request& req, httplib::Response& res) {
        Request request;
        request.Method = req.method;
        request.Path = req.path;
        // The query is cut from the raw target: "/a?x=1" gives Path "/a" and Query "x=1".
        const auto q = req.target.find('?');
        if (q != std::string::npos) request.Query = req.target.substr(q + 1);
        for (const auto& [key, value] : req.headers) request.Headers.emplace(key, value);
        {
            std::lock_guard lock(Mutex);
            // Recorded before the reply is chosen or delayed, so a test can see that a request has
            // arrived while its answer is still held back.
            Seen.push_back(request);
        }
        Reply reply;
        if (!Resolve(request, reply)) {
            reply = Reply{};
            reply.Status = 404;
            reply.Body = "not found";
            reply.ContentType = "text/plain";
        }
        if (reply.DelaySeconds > 0 && !Wait(reply.DelaySeconds)) {
            // The server is stopping: the worker gives up the planned reply so that the join in
            // Stop needn't wait out the delay.
            res.status = 503;
            return httplib::Server::HandlerResponse::Handled;
        }
        Apply(reply, request.Path, res);
        return httplib::Server::HandlerResponse::Handled;
    }
};

LocalHttpServer::LocalHttpServer(Scheme scheme) : _impl(std::make_unique<Impl>()) {
    // A client that hangs up mid-answer must not kill the test (TLS writes raise SIGPIPE).
    static std::once_flag ignorePipe;
    // The signal setting holds for the whole process and stays after the server is gone.
    std::call_once(ignorePipe, [] { std::signal(SIGPIPE, SIG_IGN); });

    _impl->Which = scheme;
    if (scheme == Https) {
        // The SSL context takes its own references to the certificate and key, so this local may
        // free its own at the end of the block; the PEM text is copied out for clients.
        SelfSigned cert;
        _impl->Server = std::make_unique<httplib::SSLServer>(cert.Cert, cert.Key);
        _impl->CertificatePem = cert.Pem;
    } else {
        _impl->Server = std::make_unique<httplib::Server>();
    }
    auto& server = *_impl->Server;
    if (!server.is_valid()) throw std::runtime_error("LocalHttpServer: server not valid");
    // Sixteen workers let stalled or slow routes run beside others; further connections queue
    // until one is free. httplib takes ownership of the pool.
    server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    // One request per connection: an idle kept-alive connection would hold stop() for the
    // keep-alive time when a test's client outlives its server.
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(1);
    server.set_read_timeout(2);
    server.set_write_timeout(2);
    server.set_pre_routing_handler(
        [impl = _impl.get()](const httplib::Request& req, httplib::Response& res) { return impl->OnRequest(req, res); });
    // Binding happens here rather than on the thread, so a failure can throw to the caller and the
    // port is known before the constructor returns.
    _impl->Port = server.bind_to_any_port("127.0.0.1");
    if (_impl->Port <= 0) throw std::runtime_error("LocalHttpServer: could not bind 127.0.0.1");
    _impl->Thread = std::thread([&server] { server.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LocalHttpServer::~LocalHttpServer() { Stop(); }

// The flag is set and the sleepers are woken before the join, which would otherwise last as long
// as the longest delay. A second call, such as the destructor's, finds no joinable thread and does
// nothing more. Don't call it from a Handler: the join would wait for the very worker that runs
// it.
void LocalHttpServer::Stop() {
    {
        std::lock_guard lock(_impl->WaitMutex);
        _impl->Stopping = true;
    }
    _impl->WaitCv.notify_all();
    if (_impl->Thread.joinable()) {
        // The constructor waited until the listen loop ran, so stop() is not lost.
        _impl->Server->stop();
        _impl->Thread.join();
    }
}

int LocalHttpServer::Port() const { return _impl->Port; }

// Adds the slash when it is missing, so "a.json" and "/a.json" give the same address.
std::string LocalHttpServer::Url(const std::string& path) const {
    std::string url = _impl->Which == Https ? "https://127.0.0.1:" : "http://127.0.0.1:";
    url += std::to_string(_impl->Port);
    if (path.empty() || path[0] != '/') url += '/';
    return url + path;
}

const std::string& LocalHttpServer::CertificatePem() const { return _impl->CertificatePem; }

// Replaces any route already set for this path, whatever its kind; requests in progress finish
// with the copy they took.
void LocalHttpServer::Serve(const std::string& path, Reply reply) {
    Impl::Route route;
    route.Type = Impl::Route::Kind::Fixed;
    route.Fixed = std::move(reply);
    std::lock_guard lock(_impl->Mutex);
    _impl->Routes[path] = std::move(route);
}

void LocalHttpServer::Serve(const std::string& path, std::string body, std::string contentType) {
    Reply reply;
    reply.Body = std::move(body);
    reply.ContentType = std::move(contentType);
    Serve(path, std::move(reply));
}

void LocalHttpServer::ServeFile(const std::string& path, const std::string& filePath, std::string contentType) {
    Impl::Route route;
    route.Type = Impl::Route::Kind::File;
    route.FilePath = filePath;
    route.ContentType = std::move(contentType);
    std::lock_guard lock(_impl->Mutex);
    _impl->Routes[path] = std::move(route);
}

// Brings the prefix to the form Resolve expects, with a leading slash and no trailing one: "cdn/"
// becomes "/cdn", and "" or "///" becomes "/". Adding the same prefix again doesn't replace the
// first folder, which keeps winning.
void LocalHttpServer::ServeDirectory(const std::string& urlPrefix, const std::string& folder) {
    std::string prefix = urlPrefix.empty() ? "/" : urlPrefix;
    if (prefix[0] != '/') prefix.insert(prefix.begin(), '/');
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    std::lock_guard lock(_impl->Mutex);
    _impl->Folders.emplace_back(prefix, folder);
}

void LocalHttpServer::ServeStatus(const std::string& path, int status, std::string body) {
    Reply reply;
    reply.Status = status;
    reply.Body = std::move(body);
    reply.ContentType = "text/plain";
    Serve(path, std::move(reply));
}

void LocalHttpServer::ServeRedirect(const std::string& path, const std::string& location, int status) {
    Reply reply;
    reply.Status = status;
    reply.Headers.emplace_back("Location", location);
    reply.ContentType = "text/plain";
    Serve(path, std::move(reply));
}

void LocalHttpServer::ServeDelayed(const std::string& path, std::string body, double delaySeconds) {
    Reply reply;
    reply.Body = std::move(body);
    reply.DelaySeconds = delaySeconds;
    Serve(path, std::move(reply));
}

// A sentBytes at or above the body's size cuts nothing, and the reply is then an ordinary one.
void LocalHttpServer::ServeTruncated(const std::string& path, std::string body, size_t sentBytes) {
    Reply reply;
    reply.Body = std::move(body);
    reply.SendBytes = sentBytes;
    Serve(path, std::move(reply));
}

// A body of 1000 in chunks of 100 with 0.1 s between them takes about 0.9 s, for nine pauses. With
// chunkBytes 0 the body goes out whole and the delay is ignored.
void LocalHttpServer::ServeSlowly(const std::string& path, std::string body, size_t chunkBytes,
                                  double chunkDelaySeconds) {
    Reply reply;
    reply.Body = std::move(body);
    reply.ChunkBytes = chunkBytes;
    reply.ChunkDelaySeconds = chunkDelaySeconds;
    Serve(path, std::move(reply));
}

// Requests share this one handler object and call it without a lock, so state it changes needs its
// own guard.
void LocalHttpServer::Handle(const std::string& path, Handler handler) {
    Impl::Route route;
    route.Type = Impl::Route::Kind::Dynamic;
    route.Dynamic = std::make_shared<Handler>(std::move(handler));
    std::lock_guard lock(_impl->Mutex);
    _impl->Routes[path] = std::move(route);
}

// Drops the exact route only; a folder that covers the path can still answer it afterwards.
void LocalHttpServer::Remove(const std::string& path) {
    std::lock_guard lock(_impl->Mutex);
    _impl->Routes.erase(path);
}

void LocalHttpServer::Clear() {
    std::lock_guard lock(_impl->Mutex);
    _impl->Routes.clear();
    _impl->Folders.clear();
}

int LocalHttpServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(_impl->Mutex);
    return static_cast<int>(std::count_if(_impl->Seen.begin(), _impl->Seen.end(),
                                          [&path](const Request& r) { return r.Path == path; }));
}

int LocalHttpServer::RequestCount() const {
    std::lock_guard lock(_impl->Mutex);
    return static_cast<int>(_impl->Seen.size());
}

// Returns a copy made under the lock, since workers may add to the log while the test reads.
std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const {
    std::lock_guard lock(_impl->Mutex);
    return _impl->Seen;
}

std::string LocalHttpServer::MakeBody(size_t n) {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string body(n, '\0');
    // sizeof counts the closing zero, hence the minus one: the pattern repeats every 36 bytes, and
    // a body of 38 ends in "ab".
    for (size_t i = 0; i < n; ++i) body[i] = alphabet[i % (sizeof alphabet - 1)];
    return body;
}
