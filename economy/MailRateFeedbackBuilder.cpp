/*
 * Assembles the subject and body as plain text and percent-encodes each one whole at the end, so
 * stars and line breaks are escaped too.
 */
#include "economy/MailRateFeedbackBuilder.h"

#include <algorithm>

#include "model/PercentEncoding.h"

std::string MailRateFeedbackBuilder::SubjectText(int rate) {
    // Ratings outside 0 to 5 are clamped, so five characters always follow the name: 3 gives three
    // full and two empty stars, 7 gives five full.
    const int stars = std::clamp(rate, 0, MaxRateValue);
    std::string subject = SubjectName;
    for (int i = 0; i < MaxRateValue; ++i) subject += i < stars ? CharStar : CharEmpty;
    return subject;
}

std::string MailRateFeedbackBuilder::BodyText(const MailFacts& f) {
    std::string body;
    auto line = [&body](const std::string& text) { body += text + "\n"; };
    for (int i = 0; i < 8; ++i) line("");
    line(std::string(33, '-'));
    line("Do not delete the important information below.");
    line("Platform Version: " + f.OperatingSystem);
    line("Model: " + f.Model);
    line("Screen: " + std::to_string(f.ScreenWidth) + "x" + std::to_string(f.ScreenHeight));
    line("Level Language: " + f.LevelLanguage);
    // Both pack lines depend on a selected pack; index 0 is reported as "Level: 1".
    if (f.PackId) {
        line("Pack: " + *f.PackId);
        line("Level: " + std::to_string(f.PackLevelIndex + 1));
    }
    line("App Version: " + f.AppVersion);
    line("Player Id: " + f.PlayerId);
    line("Scode: " + f.Scode);
    return body;
}

MailData MailRateFeedbackBuilder::BuildMail(int rate) const {
    // Without a facts source the mail is still built, with blank fields and a 0x0 screen.
    const MailFacts facts = _facts ? _facts() : MailFacts{};
    return {PercentEncoding::Encode(SubjectText(rate)), PercentEncoding::Encode(BodyText(facts))};
}
