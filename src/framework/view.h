#pragma once

#include "framework/cmdtarget.h"

class CDocument;

// The view half: what the document tells its views.
class CView : public CCmdTarget {
public:
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    void AttachDocument(CDocument* doc);

    // Called after every new or opened document; lists hint 0 by default.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* pSender, long lHint, void* pHint) = 0;

protected:
    CDocument* m_pDocument = nullptr;
};
