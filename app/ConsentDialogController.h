#pragma once
// The game's own one-time privacy notice, for the countries that get it instead of the
// consent SDK's form. It slides up from below while it and the cover behind it fade in
// (Duration seconds); its agreement switch starts on and the close button works only while it
// is on; two links open the privacy texts. Closing fades and slides it back down; when the
// slide ends the dialog is gone and the awaiting caller gets the agreement.
//
// Paths under its host: ConsentNotice/{Cover,Content/{Title,Body,Agree,Privacy,Terms,Close}}.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/Node.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
} // namespace engine

class ConsentDialogController : public engine::Component {
public:
    static constexpr float Duration = 0.3f;

    // Builds the notice under host with the texts of a string table (key -> text).
    static ConsentDialogController& Create(engine::Node& host, const std::map<std::string, std::string>& texts);
    // The notice's texts in a language, read from the content folder's string table.
    static std::map<std::string, std::string> Texts(const std::string& language);

    // The addresses of the privacy texts (the settings file's privacy_policy_url and
    // terms_url); a link without an address does nothing.
    std::string PrivacyUrl;
    std::string TermsUrl;
    std::function<void(const std::string& address)> OpenUrl;

    void Show();
    // Calls result with the agreement once the notice has closed.
    void GetAwaiter(std::function<void(bool)> result) { _result = std::move(result); }
    void OnConfirm(bool on);
    void OnClickUrl(const std::string& address);
    void Close();

    bool Confirmed() const { return _confirm; }
    std::optional<bool> ClosedValue() const { return _closed; }

    void Update(const engine::FrameTime& time) override;

private:
    enum class Phase { Hidden, Opening, Open, Closing };
    void Apply(float t);

    engine::Node* _content = nullptr;
    engine::CanvasGroup* _contentGroup = nullptr;
    engine::CanvasGroup* _coverGroup = nullptr;
    engine::Button* _close = nullptr;
    engine::Text* _agreeText = nullptr;
    std::string _agreeLabel;
    bool _confirm = true;
    std::optional<bool> _closed;
    std::function<void(bool)> _result;
    Phase _phase = Phase::Hidden;
    float _elapsed = 0;
    engine::Vec2 _rest;
};
