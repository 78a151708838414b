// SPDX-License-Identifier: MIT

#include "cli/states_beside.h"

#include <cstring>
#include <new>
#include <ostream>

#include "gxt/bytefile.h"

std::optional<exchange::StatesCounts> ReadStatesBeside(const std::string& gxtPath, const GXT& gxt, std::ostream& err)
{
    exchange::EntryStates states;
    if (LoadStatesBeside(gxtPath, gxt, states, err) != StatesBeside::Read)
        return std::nullopt;
    return states.Count();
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
