// SPDX-License-Identifier: MIT

#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "exchange/states.h"

class GXT;

// The entry states kept beside a GXT file (exchange/states.h), for the commands that
// read the file: their counts when there is a file of states, none when there is
// none or it cannot be read. A damaged or unreadable one is one warning line on err;
// it never fails the command.
std::optional<exchange::StatesCounts> ReadStatesBeside(const std::string& gxtPath, const GXT& gxt, std::ostream& err);

// The same into states, bound to gxt here, for a command that changes them.
enum class StatesBeside {
    None,        // no file of states: states are empty
    Read,        // read (a damaged one told on err)
    Unreadable,  // told on err; states are empty
};
StatesBeside LoadStatesBeside(const std::string& gxtPath, const GXT& gxt, exchange::EntryStates& states,
                              std::ostream& err);
// Writes states beside gxtPath as the editor's save does: no file for states that say
// nothing unless one is there. False after an error line on err.
bool SaveStatesBeside(const std::string& gxtPath, const exchange::EntryStates& states, std::ostream& err);
