// SPDX-License-Identifier: MIT

#include "framework/view.h"

#include "framework/document.h"

// Keeps view and document linked both ways: attaching leaves the old document first, and
// destruction unregisters the view.
CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::AttachDocument(CDocument* doc)
{
    if (m_pDocument == doc)
        return;
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    m_pDocument = doc;
    if (doc)
        doc->AddView(this);
}
