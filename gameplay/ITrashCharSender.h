#pragma once
// A source of filler letters for the letter grid.
#include <string>
#include <string_view>

class ITrashCharSender {
public:
    virtual ~ITrashCharSender() = default;
    // `count` filler letters for a language, drawn from a generator seeded with `seed`: the
    // same arguments give the same letters in the same order.
    virtual std::u32string GetChars(int count, int seed, std::string_view language) = 0;
};
