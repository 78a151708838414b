// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "gxt/textarray.h"
#include "text/tokencheck.h"

class CMyDoc;

namespace entrytext {
class KeyNames;
}

// The rows of the entry list: the texts as shown (code page 932 bytes, already mapped
// for the subtitle mode) and the keys. Row i is entry i; nothing sorts. An edit goes
// to the committer; the row changes only when the document says its entry did.
// While the document has an original open, a third column shows it, and each row
// its status and token problems, asked of the document as they are drawn.
class CEntryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Takes an edit of a row, the text as typed; false refuses it.
    using Committer = std::function<bool(int row, const QString& typed)>;

    // Beyond Qt's roles: the row's status (an entrytext::EntryStatus as int), its token
    // problem and its translation otherwise than another entry of its original, in the
    // user's words (empty: none; a line each), and its progress (an
    // entrytext::Progress as int, its mark taken in).
    enum Role { StatusRole = Qt::UserRole + 1, ProblemRole, ProgressRole };
    enum Column { TextColumn, KeyColumn, OriginalColumn };

    explicit CEntryModel(QObject* parent = nullptr);

    void SetCommitter(Committer committer) { m_commit = std::move(committer); }
    // The names the key column shows beside the keys; null for none. Not owned.
    void SetKeyNames(const entrytext::KeyNames* names) { m_pNames = names; }
    // The key column anew, after the names changed.
    void KeysChanged();
    // A row's key as the key column shows it: "LANDSTK ($87AA5FA6)" where the name is known.
    QString KeyText(int row) const;
    // The background of an untranslated row and of one that needs review, and the
    // text of a missing original.
    void SetColours(const QColor& untranslated, const QColor& review, const QColor& missing);

    // Replaces every row at once (one model reset); doc and table name the
    // translation's table that the rows are, for the original beside them.
    void Reset(TextArray shown, std::vector<uint32_t> keys, const CMyDoc* doc = nullptr, size_t table = 0);
    void Clear();
    // The same rows beside an original opened or closed (one model reset, no texts copied).
    void ResetOriginal();
    // A row's text anew, after its entry changed: that row alone is refreshed.
    void SetShownBytes(int row, std::string_view shown);
    // A row's mark or comment changed: its tint and tooltip anew; also of rows first to last.
    void StateChanged(int row) { StateChanged(row, row); }
    void StateChanged(int first, int last);

    std::string_view ShownBytes(int row) const { return m_texts.GetAt(size_t(row)); }
    QString ShownText(int row) const;
    uint32_t Key(int row) const { return m_keys[size_t(row)]; }
    bool HasOriginal() const;
    // Untranslated or needing review (text/progress.h): not done.
    bool IsOpen(int row) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QString OriginalText(int row) const;
    QString Problem(int row) const;
    QVariant Tint(int row) const;

    TextArray m_texts;
    std::vector<uint32_t> m_keys;
    Committer m_commit;
    const entrytext::KeyNames* m_pNames = nullptr;
    const CMyDoc* m_pDoc = nullptr;
    size_t m_nTable = 0;
    int m_nColumns = 2;
    QColor m_untranslated;
    QColor m_review;
    QColor m_missing;
    mutable QIcon m_problemIcon;                // made when first drawn
    mutable entrytext::TokenChecker m_checker;  // reused from row to row
};
