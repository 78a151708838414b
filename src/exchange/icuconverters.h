// SPDX-License-Identifier: MIT

#pragma once

#include <unicode/ucnv.h>
#include <unicode/uvernum.h>

#include <string>

#include "dynlib/dynlib.h"
#include "exchange/charset.h"

// ICU's converters, loaded at the first PO file in a charset other than UTF-8, not at
// every start of tekimo-cli. The names are ICU's versioned ones (ucnv_open is
// ucnv_open_72 for ICU 72), through its header's macros.
namespace exchange {

#define TEKIMO_ICU_FUNCTIONS(X)                                                                                        \
    X(ucnv_close)                                                                                                      \
    X(ucnv_convertEx)                                                                                                  \
    X(ucnv_getInvalidChars)                                                                                            \
    X(ucnv_open)                                                                                                       \
    X(ucnv_setToUCallBack)                                                                                             \
    X(UCNV_TO_U_CALLBACK_STOP)

TEKIMO_DYNLIB_TABLE(IcuApi, TEKIMO_ICU_FUNCTIONS);

using IcuLibrary = dynlib::Lazy<IcuApi>;

// The ICU the build was made with: libicuuc.so.<its major version>.
IcuLibrary& SystemIcu();

// CharsetToUtf8 through library's converters; unavailable says why when it cannot be loaded.
CharsetResult CharsetToUtf8(std::string_view bytes, std::string_view charset, IcuLibrary& library);

}  // namespace exchange
