#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "gxt/textarray.h"

namespace entrytext {
class KeyNames;
}

// The rows of the entry list: the texts as shown (code page 932 bytes, already mapped
// for the subtitle mode) and the keys. Row i is entry i; nothing sorts. An edit goes
// to the committer; the row changes only when the document says its entry did.
class CEntryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Takes an edit of a row, the text as typed; false refuses it.
    using Committer = std::function<bool(int row, const QString& typed)>;

    explicit CEntryModel(QObject* parent = nullptr);

    void SetCommitter(Committer committer) { m_commit = std::move(committer); }
    // The names the key column shows beside the keys; null for none. Not owned.
    void SetKeyNames(const entrytext::KeyNames* names) { m_pNames = names; }
    // The key column anew, after the names changed.
    void KeysChanged();
    // A row's key as the key column shows it: "LANDSTK ($87AA5FA6)" where the name is known.
    QString KeyText(int row) const;

    // Replaces every row at once (one model reset).
    void Reset(TextArray shown, std::vector<uint32_t> keys);
    void Clear();
    // A row's text anew, after its entry changed: that row alone is refreshed.
    void SetShownBytes(int row, std::string_view shown);

    std::string_view ShownBytes(int row) const { return m_texts.GetAt(size_t(row)); }
    QString ShownText(int row) const;
    uint32_t Key(int row) const { return m_keys[size_t(row)]; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    TextArray m_texts;
    std::vector<uint32_t> m_keys;
    Committer m_commit;
    const entrytext::KeyNames* m_pNames = nullptr;
};
