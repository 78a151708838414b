// SPDX-License-Identifier: MIT

#include "cli/states_beside.h"

#include <sys/stat.h>

#include <cstring>
#include <new>
#include <ostream>

#include "gxt/bytefile.h"

// Ties entry states to the file of states that belongs to a GXT path, and turns file errors into
// lines on err and a plain result. The loader binds the caller's states to the table set, reads
// into them and sorts the outcome into three; the counting function sits on top of it and gives
// counts for Read alone. The save derives its path from the GXT path in the same way, so a later
// load finds what it wrote.
std::optional<exchange::StatesCounts> ReadStatesBeside(const std::string& gxtPath, const GXT& gxt, std::ostream& err)
{
    exchange::EntryStates states;
    if (LoadStatesBeside(gxtPath, gxt, states, err) != StatesBeside::Read)
        return std::nullopt;
    return states.Count();
}

bool SaveStatesBeside(const std::string& gxtPath, const exchange::EntryStates& states, std::ostream& err)
{
    const std::string path = exchange::StatesPath(gxtPath);
    struct stat there {};
    const bool exists = ::stat(path.c_str(), &there) == 0;
    // Empty states still go to the writer when a regular file is there; skipping that would let
    // its old contents come back at the next load.
    if (states.Empty() && (!exists || !S_ISREG(there.st_mode)))
        return true;
    try {
        exchange::WriteStatesFile(path, states, exchange::FileNameOf(gxtPath));
    } catch (const FileError& e) {
        // An errnum of 0 has no system message to show, so the exception's own text is told
        // instead.
        err << "tekimo-cli: " << path << ": cannot write: " << (e.errnum() ? std::strerror(e.errnum()) : e.what())
            << '\n';
        return false;
    }
    return true;
}

StatesBeside LoadStatesBeside(const std::string& gxtPath, const GXT& gxt, exchange::EntryStates& states,
                              std::ostream& err)
{
    const std::string path = exchange::StatesPath(gxtPath);
    states.Bind(gxt);
    std::optional<exchange::StatesReadResult> result;
    try {
        result = exchange::ReadStatesFile(path, states, exchange::FileNameOf(gxtPath));
    } catch (const FileError& e) {
        err << "tekimo-cli: " << path
            << ": warning: entry states not read: " << (e.errnum() ? std::strerror(e.errnum()) : e.what()) << '\n';
        // Binding again drops whatever the read stored before it threw, so the caller gets empty
        // states that still fit gxt.
        states.Bind(gxt);
        return StatesBeside::Unreadable;
    } catch (const std::bad_alloc&) {
        err << "tekimo-cli: " << path << ": warning: entry states not read: out of memory\n";
        states.Bind(gxt);
        return StatesBeside::Unreadable;
    }
    if (!result)
        return StatesBeside::None;
    if (result->Damaged())
        err << "tekimo-cli: " << path
            << ": warning: entry states damaged, the rest used: " << exchange::DescribeStatesDamage(*result) << '\n';
    return StatesBeside::Read;
}
