// SPDX-License-Identifier: MIT

#include "memory/expatlib.h"

namespace memory {

// Keeps one shared loader for the system's expat and turns a failed load into an error text for
// the caller.
ExpatLibrary& SystemExpat()
{
    static ExpatLibrary library("libexpat.so.1");
    return library;
}

const ExpatApi* LoadExpat(ExpatLibrary& library, std::string& why)
{
    const ExpatApi* table = library.Get();
    if (!table)
        why = "cannot read TMX: the XML library is not available: " + library.Error();
    return table;
}

}  // namespace memory
