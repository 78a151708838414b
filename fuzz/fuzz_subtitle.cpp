// SPDX-License-Identifier: MIT
// The subtitle mapping over whole texts. Each direction maps byte by byte, up to
// the zero byte and not past it, keeps the length, reports each full-width byte
// once in order; mapping back what was mapped changes nothing more; and the
// displayed bytes go through the display codec and back unchanged.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "jp/cp932codec.h"
#include "jp/subtitle.h"

namespace {

bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Each byte's image, mapped alone.
template <void (*Map)(char*)>
std::array<unsigned char, 256> Singles()
{
    std::array<unsigned char, 256> t{};
    for (int b = 1; b < 256; ++b) {
        char text[2] = {static_cast<char>(b), '\0'};
        Map(text);
        Check(text[1] == '\0', "the zero byte stays");
        t[b] = static_cast<unsigned char>(text[0]);
    }
    return t;
}

void Reverse(char* text)
{
    JapaneseToGxt(text);
}

std::string Forward(std::string text)
{
    GxtToJapanese(text.data());
    return text;
}

std::string Backward(std::string text)
{
    JapaneseToGxt(text.data());
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto forward = Singles<GxtToJapanese>();
    static const auto reverse = Singles<Reverse>();

    const char* bytes = reinterpret_cast<const char*>(data);
    const size_t length = strnlen(bytes, size);
    const std::string text(bytes, length);

    // The text alone in a buffer of its own size: a read or a write past its zero
    // is caught by AddressSanitizer.
    const auto exact = std::make_unique<char[]>(length + 1);
    std::memcpy(exact.get(), text.c_str(), length + 1);
    GxtToJapanese(exact.get());
    const std::string shown(exact.get(), length + 1);
    std::vector<unsigned char> reports;
    JapaneseToGxt(exact.get(), [&reports](unsigned char b) { reports.push_back(b); });
    const std::string stored(exact.get(), length + 1);

    std::vector<unsigned char> leads;
    for (size_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const auto s = static_cast<unsigned char>(shown[i]);
        Check(s == forward[b] && static_cast<unsigned char>(stored[i]) == reverse[s],
              "byte by byte, each as it maps alone");
        if (IsLeadByte(s))
            leads.push_back(s);
    }
    Check(shown[length] == '\0' && stored[length] == '\0' && reports == leads,
          "length kept, each full-width byte reported");

    // What lies behind the zero byte is left alone.
    std::vector<char> whole(bytes, bytes + size);
    whole.push_back('\0');
    GxtToJapanese(whole.data());
    JapaneseToGxt(whole.data());
    Check(std::memcmp(whole.data(), stored.data(), length) == 0 &&
              std::memcmp(whole.data() + length, bytes + length, size - length) == 0,
          "nothing behind the zero byte changes");

    // Each direction is undone by the other on what it gives.
    const std::string file = stored.substr(0, length);
    const std::string display = shown.substr(0, length);
    Check(Backward(Forward(file)) == file && Forward(Backward(display)) == display,
          "each direction undone by the other");

    // The subtitle display of a text, put back unedited, gives the same bytes.
    const cp932::EncodeResult back = cp932::Encode(cp932::Decode(display));
    Check(back.ok && back.bytes == display, "the display gives its bytes back");
    return 0;
}
