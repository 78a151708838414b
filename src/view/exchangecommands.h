// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <optional>
#include <utility>

#include "exchange/exchange.h"
#include "framework/cmdtarget.h"
#include "framework/filedialog.h"

class CMyView;

// ファイル > エクスポート and インポート: PO and CSV in the mode on show. The document
// writes and reads the files; this part picks the file, shows an import's summary
// first, applies it on OK as one undo step and reports.
class CExchangeCommands : public CCmdTarget {
public:
    explicit CExchangeCommands(CMyView& view);

private:
    // The file to write or read, once the edit in progress is stored; none when there
    // is nothing to exchange, the dialog is cancelled or the name is refused.
    std::optional<std::pair<QString, exchange::Format>> ChooseFile(FileDialogKind kind);
    void OnFileExport();
    void OnFileImport();

    CMyView& m_view;
};
