/*
 * Answers picture requests through callbacks from three sources: a memory map that Start fills
 * from the cache folder, built-in icons loaded on first use, and downloads. A web picture not yet
 * in memory gets a pending answer at once, and requests with the same key share one download.
 * Finish then decodes the body, answers the waiting callbacks and writes the file. Memory map,
 * waiting lists and running requests all use the key from Key, which for a storable name is also
 * the file name, so files read by Start are found again.
 */
#include "packs/ImageCacheController.h"

#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/WebClient.h"
#include "packs/DataFolder.h"

namespace {
// Any failure gives an invalid sprite, so callers test Valid(). The error text comes from the
// decoder alone; a failure at the size check or the texture adds none.
engine::Sprite SpriteFromBytes(std::string_view bytes, std::string* error) {
    std::optional<engine::ImageRgba> image = engine::DecodeImage(bytes, error);
    if (!image || image->Width <= 0 || image->Height <= 0) return {};
    auto texture = engine::Texture::FromImage(std::move(*image));
    if (!texture) return {};
    return engine::Sprite::Whole(texture);
}
} // namespace

ImageCacheController::ImageCacheController(engine::WebClient* web, Options options)
    : _web(web), _options(std::move(options)) {}

ImageCacheController::~ImageCacheController() {
    *_alive = false;
    for (auto& [key, request] : _requests)
        if (request) request->Cancel();
}

void ImageCacheController::Start() {
    // The folder may not exist yet: Finish creates it when it stores a picture.
    if (_options.CacheDir.empty() || !engine::Files::IsDirectory(_options.CacheDir)) return;
    for (const std::string& name : engine::Files::ListDir(_options.CacheDir)) {
        if (!IsStorableName(name)) continue;
        const std::string path = engine::Files::JoinPath(_options.CacheDir, name);
        if (engine::Files::IsDirectory(path)) continue;
        std::optional<std::string> bytes = engine::Files::ReadFile(path);
        std::string error;
        // A file that cannot be read, exceeds MaxBytes or does not decode ends as an invalid
        // sprite and is removed below. Lowering MaxBytes therefore also clears larger files at the
        // next start.
        engine::Sprite sprite = bytes && bytes->size() <= _options.MaxBytes ? SpriteFromBytes(*bytes, &error) : engine::Sprite{};
        if (!sprite.Valid()) {
            engine::Log::Write("ImageCacheController", "dropping cache file " + name + " that is not a picture " + error);
            engine::Files::RemoveAll(path);
            continue;
        }
        _cache[name] = sprite;
    }
}

std::string ImageCacheController::CacheName(const std::string& url) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : url) {
        if (c == '/' || c == '\\') {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece is added even when empty, so pieces.back() is valid for an empty address too.
    pieces.push_back(piece);
    if (pieces.size() < 3) return pieces.back();
    return pieces[pieces.size() - 2] + pieces.back();
}

bool ImageCacheController::IsStorableName(const std::string& name) {
    if (!engine::Files::IsPlainFileName(name)) return false;
    // Read as unsigned, bytes of 0x80 and above pass; as negative chars they would fall below 0x20
    // and be refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == ':' || c == '?' || c == '*' || c == '"' || c == '<' || c == '>' || c == '|') return false;
    // Refuses names made of dots alone, and the empty name, where the search also finds nothing.
    return name.find_first_not_of('.') != std::string::npos;
}

// The prefix 0x01 is below 0x20 and so cannot occur in a storable name: the two kinds of key never
// collide.
std::string ImageCacheController::Key(const std::string& url) const {
    const std::string name = CacheName(url);
    // A name that cannot be a file is keyed by the whole address, so two such addresses never
    // share an entry (an empty name would otherwise collect every address ending in '/').
    return IsStorableName(name) ? name : "\x01" + url;
}

bool ImageCacheController::Has(const std::string& url) const { return _cache.count(Key(url)) > 0; }

void ImageCacheController::LoadImageUrlOrLocale(const std::string& urlOrName, SpriteLoadDone load) {
    if (!load) return;
    if (urlOrName.find("http") != std::string::npos) return LoadSpriteCache(urlOrName, std::move(load));
    if (!DataFolder::IsPlainName(urlOrName) || _options.IconsDir.empty()) return load({}, false);
    auto it = _icons.find(urlOrName);
    // A missing icon is remembered as an invalid sprite, so the disk is asked once per name.
    if (it == _icons.end()) {
        engine::Sprite sprite;
        const std::string path = engine::Files::JoinPath(_options.IconsDir, urlOrName + ".png");
        if (auto texture = engine::Files::Exists(path) ? engine::Texture::Load(path) : nullptr)
            sprite = engine::Sprite::Whole(texture);
        it = _icons.emplace(urlOrName, sprite).first;
    }
    load(it->second, false);
}

void ImageCacheController::LoadSpriteCache(const std::string& path, SpriteLoadDone loadDone) {
    if (!loadDone) loadDone = [](const engine::Sprite&, bool) {};
    const std::string key = Key(path);
    if (auto it = _cache.find(key); it != _cache.end()) return loadDone(it->second, false);
    if (!DataFolder::IsWebUrl(path) || !_web) {
        engine::Log::Write("ImageCacheController", "not a web address: " + path);
        return loadDone({}, false);
    }
    // Tells the caller to wait, before the callback is moved into the list. The final answer is a
    // second call, which does not come when the download fails.
    loadDone({}, true);
    if (auto it = _waiting.find(key); it != _waiting.end()) {
        it->second.push_back(std::move(loadDone));
        return;
    }
    _waiting[key].push_back(std::move(loadDone));
    engine::WebRequestOptions options;
    options.TimeoutSeconds = _options.TimeoutSeconds;
    options.ConnectTimeoutSeconds = _options.ConnectTimeoutSeconds;
    options.MaxBytes = _options.MaxBytes;
    options.CaCertificatesPem = _options.CaCertificatesPem;
    std::weak_ptr<bool> alive = _alive;
    _requests[key] = _web->Get(
        path,
        [this, alive, key, path](const engine::WebResult& result) {
            if (alive.expired()) return;
            Finish(key, path, result.Ok(), result.Body);
        },
        options);
}

void ImageCacheController::Finish(const std::string& key, const std::string& url, bool ok, const std::string& body) {
    _requests.erase(key);
    // Taking the list out first lets a callback request pictures without changing the list being
    // walked. After a failure the key is free again, so a later request starts a new download.
    auto node = _waiting.extract(key);
    std::string error;
    engine::Sprite sprite = ok ? SpriteFromBytes(body, &error) : engine::Sprite{};
    if (!sprite.Valid()) {
        // The callers keep their default image.
        engine::Log::Write("ImageCacheController", "no picture from " + url + (ok ? " (" + error + ")" : ""));
        return;
    }
    // Stored before the callbacks run, so one that asks for the same picture is answered from
    // memory.
    _cache[key] = sprite;
    if (node) {
        for (auto& done : node.mapped())
            if (done) done(sprite, false);
    }
    const std::string name = CacheName(url);
    if (!IsStorableName(name) || _options.CacheDir.empty()) return;
    engine::Files::MakeDirs(_options.CacheDir);
    // The downloaded bytes are stored, not the decoded pixels, and Start decodes them again. A
    // failed write leaves the picture usable for this run.
    if (!engine::Files::WriteFileAtomic(engine::Files::JoinPath(_options.CacheDir, name), body))
        engine::Log::Write("ImageCacheController", "could not write the cache file " + name);
}
