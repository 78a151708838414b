// SPDX-License-Identifier: MIT

#pragma once

#include <expat.h>

#include <string>

#include "dynlib/dynlib.h"

// expat, loaded when the first TMX file is read, not at every start of the programs.
namespace memory {

#define TEKIMO_EXPAT_FUNCTIONS(X)                                                                                      \
    X(XML_ErrorString)                                                                                                 \
    X(XML_GetBuffer)                                                                                                   \
    X(XML_GetCurrentLineNumber)                                                                                        \
    X(XML_GetErrorCode)                                                                                                \
    X(XML_ParseBuffer)                                                                                                 \
    X(XML_ParserCreate)                                                                                                \
    X(XML_ParserFree)                                                                                                  \
    X(XML_SetCharacterDataHandler)                                                                                     \
    X(XML_SetElementHandler)                                                                                           \
    X(XML_SetUserData)                                                                                                 \
    X(XML_StopParser)

TEKIMO_DYNLIB_TABLE(ExpatApi, TEKIMO_EXPAT_FUNCTIONS);

using ExpatLibrary = dynlib::Lazy<ExpatApi>;

// The system's expat (libexpat.so.1).
ExpatLibrary& SystemExpat();

// library's table; null when it cannot be loaded, why then saying so as the TMX
// reader's error.
const ExpatApi* LoadExpat(ExpatLibrary& library, std::string& why);

}  // namespace memory
