#pragma once
// The consent form of the desktop stand-in, drawn in the window (and in headless
// screenshots) as a real SDK draws its own: a card over a dim with the question and three
// answers. Paths under the host: ConsentForm/Card/{Title,Body,Accept,Refuse,Close}.
#include <functional>

namespace engine {
class Node;
}

class LocalConsentForm {
public:
    enum class Choice { Accept, Refuse, Close };
    // Shows the form under host; chosen runs once, after the form has gone.
    static void Show(engine::Node& host, std::function<void(Choice)> chosen);
};
