#pragma once
// A picture pack of the catalogue (or the tutorial or weekly event pack): its catalogue
// fields, its ownership and not-loaded flags (kept in the preferences) and its card.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class IPackViews;
class PackView;
class SaveManager;

class Pack {
public:
    enum class PackType : uint8_t { Free = 0, New = 1, Sale = 2, Popular = 3, Paid = 4 };
    static constexpr int PackTypeCount = 5;

    // Content-language code -> text, in catalogue order.
    using Dictionary = std::vector<std::pair<std::string, std::string>>;

    // The catalogue's fields of one pack.
    struct Info {
        std::string Id;
        int Version = 0;
        std::string UrlZip;
        std::string UrlIcon;
        std::string UrlPromo;
        int Price = 0;
        PackType Type = PackType::Free;
        bool Hidden = false;
        Dictionary DictionaryTitle;
        Dictionary DictionaryDescription;
        std::string Sha256; // the archive's SHA-256 in lower-case hex; empty when not given
    };

    // Reads the pack's two stored flags at once. views may be null (no cards).
    Pack(Info info, SaveManager& saveManager, IPackViews* views = nullptr);
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    const Info& Fields() const { return _info; }
    const std::string& Id() const { return _info.Id; }
    int Version() const { return _info.Version; }
    const std::string& UrlZip() const { return _info.UrlZip; }
    const std::string& UrlIcon() const { return _info.UrlIcon; }
    const std::string& UrlPromo() const { return _info.UrlPromo; }
    int Price() const { return _info.Price; }
    PackType Type() const { return _info.Type; }
    bool Hidden() const { return _info.Hidden; }
    void SetHidden(bool hidden) { _info.Hidden = hidden; }
    const Dictionary& DictionaryTitle() const { return _info.DictionaryTitle; }
    const Dictionary& DictionaryDescription() const { return _info.DictionaryDescription; }
    // The text of the current content language; else the English one, else the first given,
    // else empty.
    std::string Title() const;
    std::string Description() const;
    // The pack's files ship with the application (UrlZip's first segment is "file").
    bool IsBuiltIn() const;

    bool Purchased() const { return _purchased; }
    // On a change moves the card between the grid and the row; then stores the flag and
    // refreshes the card.
    void SetPurchased(bool value);
    // The stored not-loaded flag, or the pack's folder is missing.
    bool NotLoad() const;
    bool StoredNotLoad() const { return _notLoad; }
    void SetNotLoad(bool value);

    // Takes every catalogue field of pack, sets not-loaded to notLoad and refreshes the card.
    void UpdatePack(const Pack& pack, bool notLoad);
    // Resets the stored state: ownership to purchased, level 0 in the current language, the
    // not-loaded flag as held, empty tap and opened-letter states. The card is left alone.
    // requestCloudSave false keeps the level write from asking for a cloud save (used while a
    // cloud snapshot is being applied, so the reset state is never what gets saved).
    void Clear(bool purchased, bool requestCloudSave = true);
    // No card and not hidden: takes a card and places it. A card: gives it back.
    void CreatedOrDeleteView();
    // Refreshes the card, if any.
    void EventUpdate();
    // Rereads the two stored flags.
    void LoadPackPrefs();

    // How many levels the installed pack's levels file lists (at most MaxLevels); 0 when the
    // pack is not installed or its file cannot be read. The file is read again only when it
    // changed (its size or time).
    int LevelCount() const;
    // The stored level (the count of levels solved) at which the pack is finished: its level
    // count, or MaxLevels when that is unknown. The stored level keeps its meaning either way.
    int FinishLevel() const;
    bool IsFinishedAt(int level) const { return level >= FinishLevel(); }
    static constexpr int MaxLevels = 101;

    PackView* View() const { return _view; }
    IPackViews* Views() const { return _views; }

private:
    static std::string Pick(const Dictionary& dictionary, const std::string& language);

    Info _info;
    SaveManager& _saveManager;
    IPackViews* _views;
    PackView* _view = nullptr;
    bool _purchased = false;
    bool _notLoad = false;
    // The levels file last counted: its stamp (size and time) and its count.
    mutable std::pair<uint64_t, int64_t> _levelsStamp{UINT64_MAX, 0};
    mutable int _levelCount = 0;
};
