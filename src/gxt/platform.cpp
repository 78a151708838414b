// SPDX-License-Identifier: MIT
// What the system sources share.
#include "gxt/platform.h"

namespace platform {

namespace {

SyncHook g_syncHook = nullptr;

}  // namespace

void SetSyncHook(SyncHook hook)
{
    g_syncHook = hook;
}

int AskSyncHook(Handle handle, const std::string& folder)
{
    return g_syncHook ? g_syncHook(handle, folder) : 0;
}

}  // namespace platform
