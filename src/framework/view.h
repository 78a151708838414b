// SPDX-License-Identifier: MIT

#pragma once

#include "framework/cmdtarget.h"

class CDocument;
class CUpdateHint;

// The view half: what the document tells its views.
class CView : public CCmdTarget {
public:
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    void AttachDocument(CDocument* doc);

    // Called after every new or opened document; an update without a hint by default.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, nullptr); }
    // sender: the view that made the change, or null; hint: what changed, null for everything.
    virtual void OnUpdate(CView* sender, const CUpdateHint* hint) = 0;
    // Stores an edit still in progress before the document is saved, closed, replaced or
    // listed anew; false when it cannot be stored (the view has said why and keeps it).
    virtual bool CommitPendingEdits() { return true; }

protected:
    CDocument* m_pDocument = nullptr;
};
