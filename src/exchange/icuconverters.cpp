// SPDX-License-Identifier: MIT

#include "exchange/icuconverters.h"

namespace exchange {

IcuLibrary& SystemIcu()
{
    // Built at the first call, and only once even when threads race.
    static IcuLibrary library("libicuuc.so." TEKIMO_DYNLIB_STRING(U_ICU_VERSION_MAJOR_NUM));
    return library;
}

}  // namespace exchange
