// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

#include "exchange/exchange.h"

// CSV for spreadsheets (RFC 4180): UTF-8 with a BOM, CRLF, every field quoted. The
// header row is table,key,name,original,translation,status and a seventh cell
// naming the mode of the translation column ("mode=plain").
namespace exchange {

class CsvWriter : public Writer {
public:
    CsvWriter(const Header& header, Sink sink);
    void Add(const Entry& entry) override;

private:
    void Field(std::string_view text, char after);

    Header m_header;
};

// Reads a CSV file as a spreadsheet may have saved it again: UTF-8 with or without the
// BOM, UTF-16 with its BOM, else code page 932; CRLF or LF; separated by commas,
// semicolons or tabs (the header row's first tells); fields quoted or not, columns
// found by the header row's names, line breaks inside quoted fields. Rows whose cells
// are all empty are passed over; a row with fewer cells than the header's columns (the
// mode cell aside) refuses the file.
ReadResult ReadCsv(std::string_view file, const RecordSink& sink);

}  // namespace exchange
