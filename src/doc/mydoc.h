#pragma once

#include <memory>

#include "framework/document.h"
#include "gxt/gxt.h"

// The program's one document: owns the table set of the open file.
class CMyDoc : public CDocument {
public:
    CMyDoc();
    ~CMyDoc() override;

    void Serialize(CArchive& ar) override;
    bool OnNewDocument() override;
    // Refuses a save with no table set before the target is touched.
    bool OnSaveDocument(const QString& path) override;

    std::unique_ptr<GXT> m_pGxt;  // null while no table set is loaded
};
