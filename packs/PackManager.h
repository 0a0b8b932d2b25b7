#pragma once
// Keeps the pack files in the data folder: downloads a pack's archive over HTTP(S), unpacks
// it into {data}/{packId}, answers whether a pack is present and removes packs.
//
// Archives come from outside. Unpacking first holds the archive to the pack rules
// (PackRules: entry caps, links, names, the levels file, its words and the pictures'
// presence) and the free space, unpacks into a temporary folder, decodes every picture there,
// and only then moves the folder into place, replacing an older one. So a pack folder is
// either complete and playable or absent; a refused archive is a reported failure that
// leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/RoutineScheduler.h"
#include "packs/PackLoadCallbacks.h"
#include "packs/PackRules.h"

namespace engine {
class WebClient;
}

struct PackUnpackOptions {
    size_t MaxEntries = PackRules::MaxEntries;
    uint64_t MaxUnpackedBytes = PackRules::MaxUnpackedBytes;
    // A pack needs a usable levels.json; the icon cache does not.
    bool RequireLevels = true;
};

enum class PackUnpackResult { Ok, IoError, BadArchive };

struct PackManagerSettings {
    double TimeoutSeconds = 30;          // a download without a byte for this long fails (a
                                         // stall, not the whole transfer); the web time-out
    double ConnectTimeoutSeconds = 10;
    size_t MaxArchiveBytes = 256u << 20; // a larger download fails
    PackUnpackOptions Unpack;
    double SuccessDelaySeconds = 2;      // real seconds between "in place" and OnSuccess
    std::string CaCertificatesPem;       // empty: the system's certificate store
};

// A running download (or the wait of a built-in pack). Stop abandons it: no callback runs
// afterwards and a transfer in progress is cancelled.
class PackLoadHandle {
public:
    PackLoadHandle() = default;
    void Stop() { _routine.Stop(); }
    bool IsRunning() const { return _routine.IsRunning(); }

private:
    friend class PackManager;
    explicit PackLoadHandle(engine::RoutineHandle routine) : _routine(std::move(routine)) {}
    engine::RoutineHandle _routine;
};

class PackManager {
public:
    // Routines run on scheduler; both must outlive this object.
    PackManager(engine::WebClient& web, engine::RoutineScheduler& scheduler, PackManagerSettings settings = {});
    ~PackManager();
    PackManager(const PackManager&) = delete;
    PackManager& operator=(const PackManager&) = delete;

    // A pack's address: built in ("file/{name}"): no download and no OnStarted; a missing or
    // damaged folder is unpacked again from the built-in archive {name}; OnSuccess after the
    // success wait (OnFailure with BadArchive when it could not be restored). Otherwise the
    // download below.
    PackLoadHandle LoadPackZip(const std::string& idPack, const std::string& path, PackLoadCallbacks callbacks,
                               const std::string& sha256 = {});
    // OnStarted, then OnProgress once per frame while the archive arrives in
    // {cache}/{packId}.zip; then it is unpacked and the zip deleted. On success OnLoadDone is
    // raised at once and OnSuccess follows after the success wait; on failure OnFailure runs.
    // An invalid id or an address that is not http/https fails with BadPack before anything
    // starts. With sha256 (hex, from the catalogue) the archive must have that SHA-256: any
    // other is deleted unopened and fails with BadArchive.
    PackLoadHandle LoadPack(const std::string& packId, const std::string& url, PackLoadCallbacks callbacks,
                            const std::string& sha256 = {});

    // Whether {data}/{packId} is a folder (false for an invalid id).
    static bool Exists(std::string_view packId);
    // Deletes {data}/{packId} with everything in it (never anything outside it); answers
    // whether it existed. An invalid id deletes nothing.
    static bool Remove(std::string_view packId);
    // Unpacks the archive at pathZip into {data}/{folderName} as described above, then deletes
    // pathZip (also on failure). folderName is a valid pack id or the icon cache's folder.
    static PackUnpackResult UnzipAndCleanup(const std::string& pathZip, const std::string& folderName,
                                            const PackUnpackOptions& options = {}, std::string* error = nullptr);

    // Raised with the pack id after every successful download and unpack.
    engine::Event<const std::string&> OnLoadDone;

    const PackManagerSettings& Settings() const { return _settings; }
    size_t RunningCount() const;

private:
    engine::Routine BuiltInRoutine(std::string packId, std::string path, std::shared_ptr<PackLoadCallbacks> callbacks);
    bool RestoreBuiltIn(const std::string& packId, const std::string& path);
    engine::Routine DownloadRoutine(std::string packId, std::string url, std::string sha256,
                                    std::shared_ptr<PackLoadCallbacks> callbacks);
    PackLoadHandle Start(engine::Routine routine);

    engine::WebClient& _web;
    engine::RoutineScheduler& _scheduler;
    PackManagerSettings _settings;
    std::shared_ptr<int> _alive = std::make_shared<int>(0); // owner token of the routines
    std::vector<engine::RoutineHandle> _running;
};
