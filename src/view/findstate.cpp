// SPDX-License-Identifier: MIT

#include "view/findstate.h"

// Hands out the process-wide search state, built on the first call.
CFindState& AfxGetFindState()
{
    static CFindState state;
    return state;
}
