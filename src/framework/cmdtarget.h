// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <unordered_map>

class CCmdUI;

// Something that handles commands by id and answers their update requests.
// Routing (view, document, frame, application) is the frame's business.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // With pCmdUI: asks the update handler (a command handler alone counts as
    // enabled). Without: carries out the command. Returns false when this target
    // knows nothing of the id.
    virtual bool OnCmdMsg(unsigned id, CCmdUI* pCmdUI);

protected:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI*)>;

    void OnCommand(unsigned id, Handler handler) { m_commands[id] = std::move(handler); }
    void OnUpdateCommandUI(unsigned id, UpdateHandler handler) { m_updates[id] = std::move(handler); }

private:
    std::unordered_map<unsigned, Handler> m_commands;
    std::unordered_map<unsigned, UpdateHandler> m_updates;
};
