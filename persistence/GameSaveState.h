#pragma once
// A level left half played: the cover's state bytes go to one file per pack and content
// language under {data}/GameState, the opened letters and taps to the preferences. The level
// flow saves when the player leaves a level or the app goes to the background, loads when a
// level starts and clears when a level is solved.
//
// The tap state of the current mode marks a cover file as valid: the file is read only while
// that string is not empty, so a file left from an earlier level is ignored.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/Files.h"

class SaveManager;

// The names of the picture-state files.
struct GameSaveConst {
    static constexpr const char* FolderName = "GameState";
    static constexpr const char* FilePrefix = "_pack_hide_state_";

    static std::string SaveFolderPictureState(const std::string& dataDir = engine::Files::DataDir());
    // "_pack_hide_state_" + "_" + lang + "_" + pack: _pack_hide_state__en_animals (no extension).
    static std::string GetPackStateFileName(const std::string& packId, const std::string& langKey);
    // Empty when the pack id or language is not a plain name (they come from outside).
    static std::string GetPictureStatePath(const std::string& packId, const std::string& langKey,
                                           const std::string& dataDir = engine::Files::DataDir());
};

class GameSaveState {
public:
    // A state file larger than this is not read (a cover PNG is far smaller).
    static constexpr size_t MaxStateFileSize = 64u << 20;

    explicit GameSaveState(SaveManager& saves, std::string dataDir = engine::Files::DataDir());
    // Writes a background save still waiting before it goes.
    ~GameSaveState();
    GameSaveState(const GameSaveState&) = delete;
    GameSaveState& operator=(const GameSaveState&) = delete;

    // Where the full save takes the opened letters (Answer::BlockChars) and the cover bytes
    // (PictureController::GetDrawState) from.
    void SetSources(std::function<std::string()> openSymbols, std::function<std::string()> drawState);
    // With a cover source the full save copies the cover on the calling thread (the source
    // returns a function holding the copy) and leaves encoding and writing to the save worker,
    // so leaving a level or pausing does not stall a frame. The loader waits for that write.
    void SetCoverSource(std::function<std::function<std::string()>()> cover);

    // Stores the opened letters under {pack}_openSymbols{lang} and writes the cover file
    // (atomically: the old file or the new one, never a mixture). False when the file could
    // not be written (logged); the letters are stored regardless. With a cover source the file
    // is written on the save worker: true once it is handed over (a failed write is logged).
    bool SaveGameStateFull(const std::string& packId);
    bool SaveGameStateFull(const std::string& packId, const std::string& openSymbols, const std::string& drawState);
    // The saved cover bytes, or none: no tap state of the current mode for the pack, no pack
    // id, no file, or a file that cannot be read.
    std::optional<std::string> LoadPictureDrawState(const std::string& packId) const;
    // Deletes the cover file and empties the tap state of all eight modes and the opened
    // letters (all in the current language).
    void ClearPackState(const std::string& packId);

    // Writes the cover file of the pack on a worker thread while the level is played (the
    // hidden picture hands it over after taps), so a crash loses at most the last moment of
    // play. stateBytes runs on the worker. Only the newest waiting save is kept; the other
    // operations first drop a waiting save of the same file and wait for one being written,
    // so a solved level's file is not brought back and a full save is never overwritten by
    // an older one.
    void SavePictureInBackground(const std::string& packId, std::function<std::string()> stateBytes);
    // Waits until no background save is waiting or being written.
    void FlushBackgroundSaves();

    std::string PicturePath(const std::string& packId) const;

private:
    struct Job {
        std::string Path;
        std::function<std::string()> Bytes;
    };
    void Work();
    // Drops a waiting save of path and waits for one being written.
    void Settle(const std::string& path) const;
    // Waits until a waiting or running save of path is written.
    void Drain(const std::string& path) const;
    void Queue(const std::string& path, std::function<std::string()> stateBytes);
    bool WriteState(const std::string& path, const std::string& bytes) const;

    SaveManager& _saves;
    std::string _dataDir;
    std::function<std::string()> _openSymbols, _drawState;
    std::function<std::function<std::string()>()> _cover;

    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    mutable std::optional<Job> _waiting;
    std::string _writing; // path being written, empty when idle
    bool _stop = false;
    std::thread _worker;
};
