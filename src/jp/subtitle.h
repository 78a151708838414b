// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

// The Japanese subtitle byte mapping between the game file's codes and the
// half-width katakana of code page 932. Both work in place, byte by byte, up to
// the zero byte (nothing after it is read), and keep the text's length.

// File codes to displayed codes.
void GxtToJapanese(char* text);

// Called once for each byte in 0x81..0x9F or 0xE0..0xFC (a full-width lead byte,
// for which the scheme has no code), in the order of the bytes.
using FullWidthSink = std::function<void(unsigned char byte)>;

// Displayed codes to file codes; reports every full-width byte to the sink. The
// mapping has no notion of double-byte characters: the byte after a lead byte is
// mapped (and reported) on its own, and the text is mapped in full either way.
void JapaneseToGxt(char* text, const FullWidthSink& onFullWidth = {});
