// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jp/shiftjisguess.h"

namespace {

bool Likely(const std::vector<std::string>& texts)
{
    cp932::ShiftJisGuess guess;
    for (const std::string& text : texts)
        guess.Add(text);
    return guess.Likely();
}

std::vector<std::string> Repeated(const std::string& text, size_t times)
{
    return std::vector<std::string>(times, text);
}

}  // namespace

TEST(ShiftJisGuess, TellsShiftJisFromSubtitleCodesAndAccentedLetters)
{
    // 日本語のテキスト and ようこそ in code page 932.
    const std::string japanese = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67";
    const std::string welcome = "\x82\xe6\x82\xa4\x82\xb1\x82\xbb ~r~CJ";
    // ｶｰﾙ, ｼﾞｮﾝｿﾝ and ｸﾞﾛｰﾌﾞ｡ in the subtitle codes: 0x80 to 0xAF and the ASCII marks.
    const std::vector<std::string> subtitles = {"\x85` \x8b\xae[\xad\x8b\xad", "\x87\xae\xa7`\x8b\xae>", "OK"};
    // Café, Señor, Über alles, Pokémon in Latin-1: a lead byte may meet a letter that
    // could trail it, but not every accented letter does.
    const std::vector<std::string> accented = {"Caf\xe9 au lait", "Se\xf1or Pok\xe9mon",
                                               "\xdc"
                                               "ber alles"};
    const struct {
        const char* what;
        std::vector<std::string> texts;
        bool likely;
    } cases[] = {
        {"no text", {}, false},
        {"English", {"Hello", "~k~~PED_FIREWEAPON~ to shoot"}, false},
        {"a subtitle-coded file", subtitles, false},
        {"an English file with accented letters", accented, false},
        {"a Shift_JIS file", {japanese, welcome, "OK", "~n~"}, true},
        {"one text in twenty",
         [&] {
             std::vector<std::string> texts = Repeated("plain", 19);
             texts.push_back(japanese);
             return texts;
         }(),
         true},
        {"one text in twenty-one",
         [&] {
             std::vector<std::string> texts = Repeated("plain", 20);
             texts.push_back(japanese);
             return texts;
         }(),
         false},
        // Pairs whose bytes are all below 0xB0 say nothing: subtitle codes make them too.
        {"only low pairs", {"\x82\x60\x82\x61", "\x81\x40"}, false},
        {"Shift_JIS with one stray byte", {japanese, welcome, "\xb1"}, false},
        {"Shift_JIS with a lead byte at the end", {japanese, "\x93"}, true},
        {"Shift_JIS with a high lead byte at the end", {japanese, "\xe0"}, false},
        {"a long ASCII run before the pair", {std::string(37, 'a') + japanese}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Likely(c.texts), c.likely);
    }
}
