#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "gxt/textarray.h"

// The rows of the entry list: the texts as displayed (bytes of code page 932, already
// mapped for the subtitle mode) and the keys. Row i is entry i; nothing sorts.
class CEntryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Takes an edit of a row: the text as typed, in code page 932 bytes.
    using Committer = std::function<void(int row, std::string_view typed)>;
    // Told of a character that code page 932 cannot hold; the edit is refused.
    using Refusal = std::function<void(char32_t ch)>;

    explicit CEntryModel(QObject* parent = nullptr);

    void SetCommitter(Committer committer) { m_commit = std::move(committer); }
    void SetRefusal(Refusal refusal) { m_refuse = std::move(refusal); }

    // Replaces every row at once (one model reset).
    void Reset(TextArray texts, std::vector<uint32_t> keys);
    void Clear();

    std::string_view DisplayedBytes(int row) const { return m_texts.GetAt(size_t(row)); }
    QString DisplayedText(int row) const;
    uint32_t Key(int row) const { return m_keys[size_t(row)]; }
    static QString FormatKey(uint32_t key);  // "$%08lX"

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
    Refusal m_refuse;
};
