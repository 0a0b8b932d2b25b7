/*
 * Holds an alphabet and a letter-weight table for each supported language and finds them by
 * language code. Both public functions go through the same lookup and hand out views of constant
 * data, so there is no state to set up and no call order to keep. The alphabet serves uniform
 * draws and the weights serve weighted ones, so a letter has to be in both to turn up in every
 * mode.
 */
#include "gameplay/CharConstants.h"

#include <string>

#include "engine/Log.h"

namespace {

// Ё stands first here but last in its weight table. Draws go by position, so reordering either
// list changes the fillers a seed gives.
constexpr std::u32string_view Alphabet_ru = U"ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
constexpr std::u32string_view Alphabet_en = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::u32string_view Alphabet_fr = U"ABCDEFGHIJKLMNOPQRSTUVWXYZÀÂÇÈÉÊËÎÏÔÙÛŒ";
constexpr std::u32string_view Alphabet_pt = U"ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÇÉÊÍÎÓÔÕÚ";
constexpr std::u32string_view Alphabet_de = U"ABCDEFGHIJKLMNOPQRSTUVWXYZÄßÖÜ";
constexpr std::u32string_view Alphabet_es = U"ABCDEFGHIJKLMNOPQRSTUVWXYZÁÉÍÑÓÚ";
// X is left out here and in the weights, so Italian fillers do not contain it in any mode.
constexpr std::u32string_view Alphabet_it = U"ABCDEFGHIJKLMNOPQRSTUVWYZÀÈÌÒÙ";
// Only the ratios within a table count, so totals need not match between languages. Easy mode
// turns О from 1097 into 1 and Ъ from 4 into 1094.
constexpr CharConstants::CharChance Chances_ru[] = {
    {U'А', 801}, {U'Б', 159}, {U'В', 454}, {U'Г', 170}, {U'Д', 298}, {U'Е', 845}, {U'Ж', 94},
    {U'З', 165}, {U'И', 735}, {U'Й', 121}, {U'К', 349}, {U'Л', 440}, {U'М', 321}, {U'Н', 670},
    {U'О', 1097}, {U'П', 281}, {U'Р', 473}, {U'С', 547}, {U'Т', 626}, {U'У', 262}, {U'Ф', 26},
    {U'Х', 97}, {U'Ц', 48}, {U'Ч', 144}, {U'Ш', 73}, {U'Щ', 36}, {U'Ъ', 4}, {U'Ы', 190},
    {U'Ь', 174}, {U'Э', 32}, {U'Ю', 64}, {U'Я', 201}, {U'Ё', 4},
};
// The weights add up to 10044, so E takes about 13 of 100 draws in Hard mode; r from 1 to 820
// gives A, from 821 to 970 B.
constexpr CharConstants::CharChance Chances_en[] = {
    {U'A', 820}, {U'B', 150}, {U'C', 280}, {U'D', 430}, {U'E', 1300}, {U'F', 220}, {U'G', 200},
    {U'H', 610}, {U'I', 700}, {U'J', 15}, {U'K', 77}, {U'L', 400}, {U'M', 240}, {U'N', 670},
    {U'O', 750}, {U'P', 190}, {U'Q', 10}, {U'R', 600}, {U'S', 630}, {U'T', 910}, {U'U', 280},
    {U'V', 100}, {U'W', 240}, {U'X', 15}, {U'Y', 200}, {U'Z', 7},
};
constexpr CharConstants::CharChance Chances_fr[] = {
    {U'A', 813}, {U'B', 93}, {U'C', 315}, {U'D', 355}, {U'E', 1510}, {U'F', 96}, {U'G', 97},
    {U'H', 108}, {U'I', 694}, {U'J', 71}, {U'K', 16}, {U'L', 568}, {U'M', 323}, {U'N', 642},
    {U'O', 527}, {U'P', 303}, {U'Q', 89}, {U'R', 643}, {U'S', 791}, {U'T', 711}, {U'U', 605},
    {U'V', 183}, {U'W', 4}, {U'X', 42}, {U'Y', 19}, {U'Z', 21}, {U'À', 54}, {U'Â', 3}, {U'Ç', 1},
    {U'È', 35}, {U'É', 213}, {U'Ê', 24}, {U'Ë', 1}, {U'Î', 3}, {U'Ï', 1}, {U'Ô', 7}, {U'Ù', 2},
    {U'Û', 5}, {U'Œ', 1},
};
constexpr CharConstants::CharChance Chances_pt[] = {
    {U'A', 1221}, {U'B', 101}, {U'C', 335}, {U'D', 421}, {U'E', 1319}, {U'F', 107}, {U'G', 108},
    {U'H', 122}, {U'I', 549}, {U'J', 30}, {U'K', 13}, {U'L', 300}, {U'M', 507}, {U'N', 502},
    {U'O', 1022}, {U'P', 301}, {U'Q', 110}, {U'R', 673}, {U'S', 735}, {U'T', 507}, {U'U', 446},
    {U'V', 172}, {U'W', 5}, {U'X', 28}, {U'Y', 4}, {U'Z', 45}, {U'À', 4}, {U'Á', 41}, {U'Â', 3},
    {U'Ã', 83}, {U'Ç', 40}, {U'É', 52}, {U'Ê', 36}, {U'Í', 18}, {U'Î', 1}, {U'Ó', 17}, {U'Ô', 1},
    {U'Õ', 4}, {U'Ú', 11},
};
// On a smaller scale than the English table: the sum is 972, so E with 153 takes about 16 of 100
// draws.
constexpr CharConstants::CharChance Chances_de[] = {
    {U'A', 50}, {U'B', 18}, {U'C', 38}, {U'D', 45}, {U'E', 153}, {U'F', 18}, {U'G', 32},
    {U'H', 63}, {U'I', 78}, {U'J', 3}, {U'K', 12}, {U'L', 41}, {U'M', 28}, {U'N', 95}, {U'O', 27},
    {U'P', 8}, {U'Q', 1}, {U'R', 67}, {U'S', 66}, {U'T', 62}, {U'U', 39}, {U'V', 8}, {U'W', 1},
    {U'X', 1}, {U'Y', 1}, {U'Z', 1}, {U'Ä', 5}, {U'ß', 1}, {U'Ö', 3}, {U'Ü', 7},
};
// É with 1 is the rarest letter here in Hard mode and gets 1372, the top weight, in Easy mode.
constexpr CharConstants::CharChance Chances_es[] = {
    {U'A', 1172}, {U'B', 149}, {U'C', 387}, {U'D', 467}, {U'E', 1372}, {U'F', 69}, {U'G', 100},
    {U'H', 118}, {U'I', 528}, {U'J', 52}, {U'K', 11}, {U'L', 524}, {U'M', 308}, {U'N', 683},
    {U'O', 844}, {U'P', 289}, {U'Q', 111}, {U'R', 641}, {U'S', 720}, {U'T', 460}, {U'U', 455},
    {U'V', 105}, {U'W', 4}, {U'X', 14}, {U'Y', 109}, {U'Z', 47}, {U'Á', 44}, {U'É', 1}, {U'Í', 70},
    {U'Ñ', 17}, {U'Ó', 76}, {U'Ú', 12},
};
constexpr CharConstants::CharChance Chances_it[] = {
    {U'A', 1085}, {U'B', 105}, {U'C', 430}, {U'D', 339}, {U'E', 1149}, {U'F', 101}, {U'G', 165},
    {U'H', 143}, {U'I', 1018}, {U'J', 1}, {U'K', 1}, {U'L', 470}, {U'M', 287}, {U'N', 702},
    {U'O', 997}, {U'P', 296}, {U'Q', 45}, {U'R', 619}, {U'S', 548}, {U'T', 697}, {U'U', 316},
    {U'V', 175}, {U'W', 1}, {U'Y', 1}, {U'Z', 85}, {U'À', 15}, {U'È', 42}, {U'Ì', 9}, {U'Ò', 11},
    {U'Ù', 1},
};

// Chars and Chances only point at the constant arrays above, which live as long as the program, so
// the views stay valid after a lookup.
struct LanguageTables {
    std::string_view Code;
    std::u32string_view Chars;
    std::span<const CharConstants::CharChance> Chances;
};

constexpr LanguageTables Tables[] = {
    {"ru", Alphabet_ru, Chances_ru}, {"en", Alphabet_en, Chances_en}, {"fr", Alphabet_fr, Chances_fr},
    {"pt", Alphabet_pt, Chances_pt}, {"de", Alphabet_de, Chances_de}, {"es", Alphabet_es, Chances_es},
    {"it", Alphabet_it, Chances_it},
};

// Compares the code exactly, so "EN" or "en-US" is not found; each miss writes a log line and
// returns null.
const LanguageTables* Find(std::string_view code) {
    for (const auto& t : Tables)
        if (t.Code == code) return &t;
    engine::Log::Write("CharConstants", "Cant find language chars for " + std::string(code));
    return nullptr;
}

} // namespace

// An unknown code gives an empty view, which GetChars answers with no letters.
std::u32string_view CharConstants::GetLanguageChars(std::string_view code) {
    const LanguageTables* t = Find(code);
    return t ? t->Chars : std::u32string_view{};
}

// The span refers to the shared constant table, so a caller that needs other weights works on a
// copy, as Easy mode does.
std::span<const CharConstants::CharChance> CharConstants::GetCharAndChancesFromLanguage(std::string_view code) {
    const LanguageTables* t = Find(code);
    return t ? t->Chances : std::span<const CharChance>{};
}
