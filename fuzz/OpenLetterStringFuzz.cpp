// Feeds arbitrary text to the stored open-letter string reader, against words of the
// string's own length and of a length taken from the input: a string that reads has one
// flag per letter, 't' exactly where a flag is set.
#include "FuzzSupport.h"
#include "gameplay/AnswerRules.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (size == 0) return 0;
    const size_t otherLength = data[0];
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    for (size_t length : {text.size(), otherLength}) {
        const auto open = AnswerRules::ParseOpenString(text, length);
        if (!open) continue;
        if (text.empty()) {
            if (!open->empty()) std::abort();
            continue;
        }
        if (open->size() != length || length != text.size()) std::abort();
        for (size_t i = 0; i < length; ++i)
            if ((*open)[i] != (text[i] == AnswerRules::OpenedChar)) std::abort();
    }
    return 0;
}
