// SPDX-License-Identifier: MIT
// The CSV reader and the import on arbitrary bytes (exchangefuzz.h says what is checked).

#include "exchangefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return exchangefuzz::Run(exchange::Format::Csv, data, size);
}
