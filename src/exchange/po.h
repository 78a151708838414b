// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

#include "exchange/exchange.h"

// gettext PO: one entry per GXT entry, identified by its context "TABLE/$HHHHHHHH".
// Strings are laid out as gettext's own tools lay them out (a string that holds a
// line break goes on after each one on a line of its own; lines are wrapped as they
// wrap them, or not at all when the header says so), so that a file passed through
// msgcat, or msgcat --no-wrap for an unwrapped one, comes back byte for byte. Characters
// that a PO string cannot hold (controls other than tab, line feed and carriage
// return, which gettext refuses or turns into raw bytes) travel as the display
// codec's private-use carriers U+F700 + code, and come back as themselves.
namespace exchange {

class PoWriter : public Writer {
public:
    PoWriter(const Header& header, Sink sink);
    void Add(const Entry& entry) override;

private:
    Header m_header;
};

// Reads a PO file (UTF-8 with or without a BOM, or the charset its header declares
// where the build converts it: EUC-JP, Shift_JIS, CP932, ISO-8859-x; LF or CRLF, strings split over
// continuation lines, comments, flags, previous and obsolete entries, plural forms)
// and hands each entry but the header to sink; obsolete entries are passed over.
// Entries before the header are handed on once it is read.
// The header must name the mode (X-Tekimo-Mode); the result tells the charset read.
ReadResult ReadPo(std::string_view file, const RecordSink& sink);

}  // namespace exchange
