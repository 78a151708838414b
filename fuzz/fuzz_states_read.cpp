// SPDX-License-Identifier: MIT
// The reader of the file of entry states on arbitrary bytes, against a small table
// set with an odd table name, a repeated key and a repeated table name. What it
// writes back reads without a fault of the file as a whole; states set afterwards
// come back as set; and a second round changes nothing more.

#include <cstdint>
#include <string>

#include "check.h"
#include "exchange/states.h"
#include "gxtimage.h"

namespace {

const GXT& Target()
{
    static const GXT gxt = [] {
        GXT g;
        gxttest::ReadBytes(g, gxttest::BuildFile({
                                  {"MAIN", {{1, "a"}, {2, "b"}, {2, "c"}, {0xFFFFFFFF, ""}}},
                                  {"A]\\\n\xFF", {{1, "x"}}},
                                  {"MAIN", {{3, "d"}}},
                              }));
        return g;
    }();
    return gxt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using exchange::StatesFault;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const GXT& gxt = Target();
    exchange::EntryStates states;
    states.Bind(gxt);
    const exchange::StatesReadResult first = states.Read(file, "f.gxt");
    Check(!first.Damaged() || first.damage.size() <= 8, "each fault is told once");

    // States set over what was read, from the input's own bytes.
    size_t at = 0;
    const auto next = [&]() { return size ? data[at++ % size] : uint8_t{0}; };
    for (size_t t = 0; t < gxt.TableCount(); ++t)
        for (size_t i = 0; i < gxt.EntryCount(t); ++i) {
            states.SetMark(t, i, static_cast<entrytext::EntryMark>(next() % 3));
            std::string comment(1 + next() % 4, '\0');
            for (char& c : comment)
                c = static_cast<char>(next());
            states.SetComment(t, i, comment);
        }
    const std::string written = states.Write("f.gxt");

    exchange::EntryStates again;
    again.Bind(gxt);
    const exchange::StatesReadResult second = again.Read(written, "f.gxt");
    for (const StatesFault whole :
         {StatesFault::NotStates, StatesFault::Version, StatesFault::OtherFile, StatesFault::Cut})
        Check(!second.Find(whole), "what is written has a whole head and end");
    for (size_t t = 0; t < gxt.TableCount(); ++t)
        for (size_t i = 0; i < gxt.EntryCount(t); ++i) {
            if (states.Mark(t, i) != entrytext::EntryMark::None)
                Check(again.Mark(t, i) == states.Mark(t, i), "a mark comes back");
            Check(again.Comment(t, i) == states.Comment(t, i), "a comment comes back");
        }

    const std::string twice = again.Write("f.gxt");
    exchange::EntryStates third;
    third.Bind(gxt);
    third.Read(twice, "f.gxt");
    Check(third.Write("f.gxt") == twice, "a second round changes nothing");
    return 0;
}
