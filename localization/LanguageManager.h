#pragma once
// The game's one language setting, a content-language code ("en", "ru", ...): it picks the
// words of the levels, the per-language progress and, through the localization controller,
// the interface texts. Stored as LocaleName; the code of the very first run is also kept as
// MainLanguage. LocaleName is read on every access.
//
// First run: the device's language when it is one of French, German, Italian, Portuguese,
// Russian or Spanish, else English.
//
// Only content languages are accepted: a code without words and letter tables ("unknown",
// "hu", "EN") is refused and logged, so progress keys and levels never get a language the
// packs do not carry. A stored value that is no content language reads as the first-run
// default again.
#include <string>
#include <vector>

#include "engine/Event.h"
#include "localization/IActualLanguageProvider.h"

class IAnalyticsManager;
class ILanguageController;
class SaveManager;

class LanguageManager final : public IActualLanguageProvider {
public:
    // One offered language of the selection dialog.
    struct LanguageChoice {
        std::string Code;
        std::string Name; // its own name for itself ("Deutsch")
        bool operator==(const LanguageChoice&) const = default;
    };

    // saveManager and analytics must outlive this object; analytics may be null.
    explicit LanguageManager(SaveManager& saveManager, IAnalyticsManager* analytics = nullptr);
    ~LanguageManager() override;
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // The stored code; on the first run the default above, which is then stored and
    // recorded as MainLanguage.
    std::string CurrentLanguage();
    // Stores a content-language code and switches the interface to it (when a table exists).
    // A change from a stored code reports "settings_change_lang" (from, to); every change
    // reports the "language" profile attribute; setting the code in force changes nothing.
    void SetCurrentLanguage(const std::string& code);
    bool MainLanguageEqualsCurrentLanguage();

    SystemLanguage GetActualLanguage() override;
    void SetActualLanguage(SystemLanguage) override {}

    // The interface's controller, switched along by SetCurrentLanguage; null detaches. It
    // must outlive this object or be detached first.
    void SetLanguageController(ILanguageController* controller) { _controller = controller; }
    ILanguageController* LanguageController() const { return _controller; }

    // For the language selection dialog: the languages the interface offers, in order, with
    // their own names (empty without a controller).
    std::vector<LanguageChoice> GetLanguageChoices() const;
    // The display name of the interface language in use (the settings dialog's button).
    std::string InterfaceLanguageName();

    // Raised after the stored code changed (the interface's own OnLanguageChange comes
    // first when its language changed too).
    engine::Event<> OnCurrentLanguageChange;

    // The first-run rule for a device language.
    static std::string FirstRunLanguage(SystemLanguage device);

    // The first live instance, or null.
    static LanguageManager* Instance();

private:
    void Store(const std::string& code, bool reportChange);

    SaveManager& _saveManager;
    IAnalyticsManager* _analytics;
    ILanguageController* _controller = nullptr;
};
