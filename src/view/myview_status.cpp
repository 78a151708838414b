// SPDX-License-Identifier: MIT

#include "view/myview.h"

#include <QItemSelectionModel>

#include <optional>
#include <string>

#include "doc/mydoc.h"
#include "framework/cmdui.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "text/shown.h"
#include "view/displaytext.h"

// The panes after the message pane, filled afresh at every idle pass: the name of
// the table on show, the selected row, the translated entries of the table and of
// the whole file while an original is open (else the pane is hidden), and the
// subtitle mode. A pane with nothing to show is
// disabled, which draws it blank.
void CMyView::RegisterStatusPanes()
{
    OnUpdateCommandUI(ID_INDICATOR_NUM, [this](CCmdUI* ui) {
        const std::optional<size_t> table = ShownTable();
        if (!table) {
            ui->Enable(false);
            ui->SetText(QString());
            return;
        }
        ui->Enable(true);
        ui->SetText(ToQString(entrytext::ShownText(GetTableSet()->TableName(*table), entrytext::Mode::Plain)));
    });
    OnUpdateCommandUI(ID_INDICATOR_KANA, [this](CCmdUI* ui) {
        // The entry's index in the table, also while the list shows the untranslated only.
        const long row = GetSelectedEntry();
        if (row < 0) {
            ui->Enable(false);
            ui->SetText(QString());
            return;
        }
        ui->Enable(true);
        ui->SetText(QStringLiteral("%1").arg(row, 4));  // "%4ld"
    });
    OnUpdateCommandUI(ID_INDICATOR_TRANSLATED, [this](CCmdUI* ui) {
        const CMyDoc* doc = GetDocument();
        const std::optional<size_t> table = ShownTable();
        // With no original there is nothing to count: the bar has its four panes.
        ui->Show(doc && doc->HasOriginal());
        if (!table || !doc->HasOriginal()) {
            ui->Enable(false);
            ui->SetText(QString());
            return;
        }
        const entrytext::ProgressCounts counts = doc->Counts(*table);
        size_t translated = 0, paired = 0;
        for (size_t t = 0; t < GetTableSet()->TableCount(); ++t) {
            const entrytext::ProgressCounts c = doc->Counts(t);
            translated += c.Translated();
            paired += c.paired;
        }
        ui->Enable(true);
        ui->SetText(texts::TranslatedCounts(counts.Translated(), counts.paired, translated, paired));
    });
    OnUpdateCommandUI(ID_INDICATOR_CAPS, [this](CCmdUI* ui) {
        ui->Enable(m_bJapanese);
        // The pane's own sample text is what it shows.
        ui->SetText(m_bJapanese ? LoadResString(ID_INDICATOR_CAPS) : QString());
    });
}
