#pragma once
// The feedback mail of a low rating: the subject names the stars given, the body leaves room
// for the player's words above a block of facts the support team needs. Both texts come
// percent-encoded (PercentEncoding), ready for a "mailto:" address.
#include <functional>
#include <optional>
#include <string>

struct MailData {
    std::string Subject; // percent-encoded
    std::string Body;    // percent-encoded
};

// The facts the mail's body reports.
struct MailFacts {
    std::string OperatingSystem;
    std::string Model;
    int ScreenWidth = 0, ScreenHeight = 0; // pixels
    std::string LevelLanguage;             // the content language code
    std::optional<std::string> PackId;     // the pack selected in the pack list, if any
    int PackLevelIndex = 0;                // its current level index (from 0)
    std::string AppVersion;
    std::string PlayerId;
    std::string Scode;
};

class MailRateFeedbackBuilder {
public:
    static constexpr int MaxRateValue = 5;
    static constexpr const char* SubjectName = "glimmo Feedback ";
    static constexpr const char* CharStar = "\u2605";  // ★
    static constexpr const char* CharEmpty = "\u2606"; // ☆

    explicit MailRateFeedbackBuilder(std::function<MailFacts()> facts) : _facts(std::move(facts)) {}

    MailData BuildMail(int rate) const;

    // The plain texts, before encoding.
    static std::string SubjectText(int rate);
    static std::string BodyText(const MailFacts& facts);

private:
    std::function<MailFacts()> _facts;
};
