#pragma once
// Pack icons and promo pictures. A name without a web address is a built-in icon
// ({resources}/Icons/{name}.png). A web picture is downloaded once, kept in memory for the run
// and on disk in {data}/LocalCache/{cache name} for later runs; every later request for the
// same picture is answered from there.
//
// Cache name of an address: the address split at '/' and '\'; the second-to-last piece followed
// by the last one ("…/icons/animals.png" -> "iconsanimals.png"), or the last piece alone when
// there are fewer than three pieces. A name that is not a plain file name (empty, ".", "..",
// or with characters a file name cannot safely hold) is kept in memory only, never on disk.
//
// Only bytes that decode as a PNG or JPEG picture are kept or written; anything else is
// dropped and the caller keeps its default image. Only http and https addresses are fetched,
// each with a time-out.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "ui/IPictureLoader.h"

namespace engine {
class WebClient;
class WebRequest;
}

class ImageCacheController : public IPictureLoader {
public:
    using SpriteLoadDone = IPictureLoader::SpriteLoadDone;

    struct Options {
        std::string CacheDir;          // {data}/LocalCache
        std::string IconsDir;          // {resources}/Icons
        double TimeoutSeconds = 20;    // the whole request
        double ConnectTimeoutSeconds = 8;
        size_t MaxBytes = 8u << 20;    // a larger picture is refused
        std::string CaCertificatesPem; // empty: the system's store
    };

    ImageCacheController(engine::WebClient* web, Options options);
    ~ImageCacheController() override;
    ImageCacheController(const ImageCacheController&) = delete;
    ImageCacheController& operator=(const ImageCacheController&) = delete;

    // Loads every picture file of the cache folder into memory, under its file name. Files
    // that do not decode are deleted (they would hide the picture for good).
    void Start();

    // A web address goes to the cache (LoadSpriteCache); anything else is a built-in icon,
    // answered at once (final; invalid when there is no such icon).
    void LoadImageUrlOrLocale(const std::string& urlOrName, SpriteLoadDone load) override;
    void LoadSpriteCache(const std::string& path, SpriteLoadDone loadDone);

    static std::string CacheName(const std::string& url);
    // Whether a cache name may become a file in the cache folder.
    static bool IsStorableName(const std::string& name);

    bool Has(const std::string& url) const;
    size_t CachedCount() const { return _cache.size(); }
    size_t RunningCount() const { return _waiting.size(); }

private:
    std::string Key(const std::string& url) const;
    void Finish(const std::string& key, const std::string& url, bool ok, const std::string& body);

    engine::WebClient* _web;
    Options _options;
    std::map<std::string, engine::Sprite> _cache;
    std::map<std::string, std::vector<SpriteLoadDone>> _waiting;
    std::map<std::string, std::shared_ptr<engine::WebRequest>> _requests;
    std::map<std::string, engine::Sprite> _icons;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
