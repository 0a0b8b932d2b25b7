/*
 * Turns the raw credits text into rich text for a scrolling list and runs the dialog around it.
 * Open creates the dialog, passes the file's text through LoadText and Reflow with a lookup for
 * the player's language, hands the result to SetUp, and subscribes to OnClose before showing.
 * SetUp measures the wrapped text and sizes the viewport and the card from it. It needs
 * ManagerSingletons and ContentElement to be set, so the dialog must have been built first.
 */
#include "ui/CreditsDialog.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "engine/CanvasGroup.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogFrame.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;

constexpr float ListWidth = 540;
constexpr float Pad = 40;
constexpr float TitleHeight = 64;
constexpr float Gap = 20;

// Also strips '\r', which getline leaves at the end of lines in a CRLF file; text of only blanks
// gives "", which Reflow takes as a block break.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}
bool Indented(const std::string& s) { return !s.empty() && (s[0] == ' ' || s[0] == '\t'); }
} // namespace

std::string CreditsDialog::Reflow(const std::string& raw, const std::function<std::string(const std::string&)>& translate) {
    // Falls back to the file's text when translate is not given or returns "", so a caller needs
    // to answer only for the texts it knows.
    auto local = [&translate](const std::string& text) {
        std::string other = translate ? translate(text) : std::string();
        return other.empty() ? text : other;
    };
    // Split into blocks at blank lines.
    std::vector<std::vector<std::string>> blocks(1);
    std::istringstream in(raw);
    for (std::string line; std::getline(in, line);) {
        if (Trim(line).empty()) {
            // Several blank lines in a row open just one new block.
            if (!blocks.back().empty()) blocks.emplace_back();
            continue;
        }
        blocks.back().push_back(line);
    }
    // A trailing blank line, or an empty input, leaves an empty last block; it must go because the
    // loop below reads block[0].
    if (blocks.back().empty()) blocks.pop_back();

    std::string out;
    for (const auto& block : blocks) {
        if (!out.empty()) out += "\n\n";
        size_t i = 0;
        // A line followed by indented lines is the heading of its block.
        const bool headed = block.size() > 1 && !Indented(block[0]) && Indented(block[1]);
        if (headed) {
            out += "<b>" + local(Trim(block[0])) + "</b>\n";
            i = 1;
        }
        std::string paragraph;
        for (; i < block.size(); ++i) {
            if (!paragraph.empty()) {
                // A line that ends with an address ends there: the next one is a new sentence.
                const size_t lastWord = paragraph.find_last_of(' ');
                // Searches only from the last space on, so an address with more words after it
                // gives a space, not a newline.
                const bool address = paragraph.find("://", lastWord == std::string::npos ? 0 : lastWord) != std::string::npos;
                paragraph += address ? '\n' : ' ';
            }
            paragraph += Trim(block[i]);
        }
        // Comes before the schemes are removed, because translate is asked for the joined text
        // just as the file has it.
        if (!headed && !Indented(block[0])) paragraph = local(paragraph);
        // An address is one long word the list cannot wrap: it goes without its scheme.
        for (const char* scheme : {"https://", "http://"})
            for (size_t at; (at = paragraph.find(scheme)) != std::string::npos;)
                paragraph.erase(at, std::char_traits<char>::length(scheme));
        out += paragraph;
    }
    return out;
}

std::string CreditsDialog::LoadText(const std::function<std::string(const std::string&)>& translate) {
    auto raw = engine::Files::ReadFile(engine::Files::JoinPath(engine::Files::ResourcesDir(), "credits.txt"));
    return raw ? Reflow(*raw, translate) : std::string();
}

DialogController::DialogTemplate CreditsDialog::Template(::ManagerSingletons& context) {
    ::ManagerSingletons* ctx = &context;
    return [ctx](engine::Node& parent) -> Dialog& {
        engine::Node& node = parent.AddChild("CreditsDialog");
        auto& dialog = node.AddComponent<CreditsDialog>();
        DialogFrame::Build(dialog, ctx->Ui());
        return dialog;
    };
}

CreditsDialog& CreditsDialog::Open(DialogController& dialogs) {
    auto& dialog = dialogs.CreateDialog<CreditsDialog>(Template(*dialogs.ManagerSingletons));
    // The file's headings and its own lines in the player's language; the licence texts stay.
    ::ManagerSingletons* context = dialogs.ManagerSingletons;
    dialog.SetUp(LoadText([context](const std::string& english) -> std::string {
        // The keys must equal the trimmed heading or the joined paragraph exactly, since the
        // lookup is a plain find; a miss returns "" and Reflow keeps the English.
        static const std::map<std::string, const char*> keys = {
            {"Glimmo - credits", "credits_heading"},
            {"Pictures", "credits_pictures"},
            {"Words", "credits_words"},
            {"Font", "credits_font"},
            {"Cover art, sprites, sounds and the application icon were made for Glimmo by its own content tools.",
             "credits_own_art"},
        };
        auto it = keys.find(english);
        return it == keys.end() || !context ? std::string() : context->LocaleString(it->second);
    }));
    DialogController* service = &dialogs;
    dialog.OnClose.SubscribeForever([service] { service->TrackDialog("credits", "", false); });
    dialog.Show();
    dialogs.TrackDialog("credits", "", true);
    return dialog;
}

void CreditsDialog::SetUp(const std::string& text) {
    ::ManagerSingletons& context = *ManagerSingletons;
    UiBuilder& ui = context.Ui();
    DialogFrame::Layout(*this, ui, context.LocaleString("credits_title"), "", {}, true, [this] { Close(false); });

    // The list: a clipped viewport with the text as its content, from the top.
    engine::Node& viewport = ContentElement->AddChild("Scroll");
    viewport.AddComponent<engine::RectClip>();
    viewport.AddComponent<engine::Image>(engine::Color{1, 1, 1, 0}); // takes the drags
    engine::Node& content = viewport.AddChild("Text");
    content.SetAnchors({0, 1}, {0, 1});
    content.SetPivot({0, 1});
    content.SetAnchoredPosition({0, 0});
    _text = &content.AddComponent<engine::Text>(text, UiBuilder::Caption, ui.Color(P::TextDark));
    _text->SetRich(true);
    _text->SetWrap(true);
    _text->SetBestFit(false);
    _text->SetAlignment(engine::Text::HAlign::Left, engine::Text::VAlign::Top);
    _text->SetRaycastTarget(false);
    // The width is set first so that the wrapped text is measured at ListWidth; the height of 100
    // is overwritten below once the real one is known.
    content.SetSize({ListWidth, 100});
    const float textHeight = std::ceil(_text->PreferredSize().y) + 8;
    content.SetSize({ListWidth, textHeight});

    // A text height of 310 gives a list of 310 and a card of 124 + 310 + 40 = 474; a height of
    // 2000 is cut to 760 and the rest scrolls.
    const float listHeight = std::clamp(textHeight, 120.f, MaxListHeight);
    const float top = Pad + TitleHeight + Gap;
    viewport.Place({0.5f, 1}, {0, -top}, {ListWidth, listHeight}, {0.5f, 1});
    _scroll = &viewport.AddComponent<engine::ScrollView>(&content);
    _scroll->SetHorizontal(false);
    _scroll->SetVertical(true);
    _scroll->SetMovementType(engine::ScrollView::Movement::Elastic);
    ContentElement->SetSize({ContentElement->Size().x, top + listHeight + Pad});
}

// Runs through the dialog's own input lock; with fromController true it only plays the sound and
// leaves the closing to the service.
void CreditsDialog::Close(bool fromController) {
    SequenceInterrupter.ButtonInPressed([this, fromController] {
        PlayCloseSound();
        if (!fromController) CloseAndAction({});
    });
}
