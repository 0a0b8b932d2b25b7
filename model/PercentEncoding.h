#pragma once
// Percent-encoding of texts that travel inside an address (mailto: subject and body, a query
// parameter of a store link). One set is kept everywhere: ASCII letters, digits and the four
// marks * - . _ stay as they are; every other byte of the UTF-8 text becomes %XX with upper-case
// hex digits, so a space is %20 (never "+") and "~" is %7E.
#include <string>

namespace PercentEncoding {
std::string Encode(const std::string& text);
}
