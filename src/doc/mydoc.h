#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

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

    // The one way a text changes: stores the bytes as entry's text, marks the
    // document modified and tells every view which entry changed
    // (CEntryChangedHint). table and entry must exist.
    void SetEntryText(size_t table, size_t entry, std::string_view bytes);

    std::unique_ptr<GXT> m_pGxt;  // null while no table set is loaded
};
