#include "view/findstate.h"

CFindState& AfxGetFindState()
{
    static CFindState state;
    return state;
}
