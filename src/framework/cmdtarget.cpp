// SPDX-License-Identifier: MIT

#include "framework/cmdtarget.h"

#include "framework/cmdui.h"

bool CCmdTarget::OnCmdMsg(unsigned id, CCmdUI* pCmdUI)
{
    if (pCmdUI) {
        if (auto it = m_updates.find(id); it != m_updates.end()) {
            it->second(pCmdUI);
            return true;
        }
        if (m_commands.count(id)) {
            pCmdUI->Enable(true);
            return true;
        }
        return false;
    }
    if (auto it = m_commands.find(id); it != m_commands.end()) {
        // Copy: a handler may replace the map's entry while it runs.
        Handler handler = it->second;
        handler();
        return true;
    }
    return false;
}
