// SPDX-License-Identifier: MIT
// The writer: the whole table set in one sequential pass, every offset recomputed.
#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "gxt/gxt.h"

// The writer's way to the byte file: the DiskFile buffers small writes itself, and
// each table's texts come in one run or a few.
class BlockWriter {
public:
    explicit BlockWriter(ByteFile& file) : m_file(file) {}

    void Put(const void* data, size_t size)
    {
        if (size)
            m_file.Write(data, size);
    }
    void Words(uint32_t first, uint32_t second)
    {
        const uint32_t words[2] = {first, second};
        m_file.Write(words, sizeof words);
    }

private:
    ByteFile& m_file;
};

namespace {

[[noreturn]] void ThrowTooLarge(const char* what)
{
    throw FileError(FileError::Op::Write, "", EFBIG, what);
}

}  // namespace

// GXT_TABL

void GXT_TABL::Write(ByteFile& file) const
{
    BlockWriter out(file);
    Write(out);
}

void GXT_TABL::Write(BlockWriter& out) const
{
    out.Words(dwTag, dwSize);
    out.Put(pEntry.data(), pEntry.size() * kTablEntrySize);
    out.Put(extra.data(), extra.size());
}

// GXT_TKEY

void GXT_TKEY::Write(ByteFile& file, bool withName) const
{
    BlockWriter out(file);
    Write(out, withName);
}

void GXT_TKEY::Write(BlockWriter& out, bool withName) const
{
    if (withName)
        out.Put(szName, sizeof szName);
    out.Words(dwTag, dwSize);
    out.Put(pEntry.data(), pEntry.size() * kTkeyEntrySize);
    out.Put(extra.data(), extra.size());
}

// GXT_TDAT

void GXT_TDAT::Write(ByteFile& file) const
{
    BlockWriter out(file);
    Write(out);
}

void GXT_TDAT::Write(BlockWriter& out) const
{
    out.Words(dwTag, dwSize);
    aText.ForEachRun([&out](const char* data, size_t size) { out.Put(data, size); });
}

// GXT

void GXT::CheckConsistent() const
{
    const size_t n = TableCount();
    bool ok = tabl.pEntry.size() == n && tabl.extra.size() == tabl.dwSize % kTablEntrySize && pTkey.size() == n &&
              pTdat.size() == n;
    for (size_t t = 0; ok && t < n; ++t) {
        const GXT_TKEY& k = pTkey[t];
        ok = k.pEntry.size() == k.dwSize / kTkeyEntrySize && k.extra.size() == k.dwSize % kTkeyEntrySize &&
             pTdat[t].aText.GetSize() == k.pEntry.size();
    }
    if (!ok)
        throw std::logic_error("GXT::Write: the sizes of the table set disagree with what it holds");
}

// Key entry offsets of table t; returns the size of its text data.
uint64_t GXT::LayOutTexts(size_t t)
{
    KeyEntries& entries = pTkey[t].pEntry;
    const TextArray& texts = pTdat[t].aText;
    const size_t count = std::min(entries.size(), texts.GetSize());
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        entries[i].dwOffset = uint32_t(sum);
        sum += uint64_t(texts.LengthAt(i)) + 1;
    }
    return sum;
}

void GXT::UpdateTextOffsets()
{
    for (size_t t = 0; t < pTkey.size() && t < pTdat.size(); ++t) {
        const uint64_t sum = LayOutTexts(t);
        if (sum > UINT32_MAX)
            ThrowTooLarge("the texts of one table exceed 4 GiB");
        pTdat[t].dwSize = uint32_t(sum);
    }
}

void GXT::Write(ByteFile& file)
{
    CheckConsistent();

    // The text block sizes are known without laying the texts out, so each table's
    // key entries are laid out just before they are written, while they are in the
    // cache. Each directory offset is where its record really goes, so that whatever
    // the table set read, the file written reads back; the reader decides by the same
    // rule whether a record carries its name.
    const size_t n = TableCount();
    for (size_t t = 0; t < n; ++t)
        if (pTdat[t].aText.TextBytes() > UINT32_MAX)
            ThrowTooLarge("the texts of one table exceed 4 GiB");
    std::vector<uint32_t> offsets(n);
    uint64_t pos = kMagicSize + kBlockHeaderSize + uint64_t(tabl.dwSize);
    for (size_t t = 0; t < n; ++t) {
        if (pos > UINT32_MAX)
            break;
        offsets[t] = uint32_t(pos);
        pos += (IsMainName(tabl.pEntry[t].szName) ? 0 : kNameSize) + 2 * kBlockHeaderSize + uint64_t(pTkey[t].dwSize) +
               pTdat[t].aText.TextBytes();
    }
    if (pos > UINT32_MAX)
        ThrowTooLarge("the file would exceed 4 GiB");
    for (size_t t = 0; t < n; ++t) {
        tabl.pEntry[t].dwOffset = offsets[t];
        pTdat[t].dwSize = uint32_t(pTdat[t].aText.TextBytes());
    }

    size_t laidOut = 0;
    try {
        BlockWriter out(file);
        out.Put(&dwMagic, sizeof dwMagic);
        tabl.Write(out);
        for (size_t t = 0; t < n; ++t) {
            LayOutTexts(t);
            laidOut = t + 1;
            pTkey[t].Write(out, !IsMainName(tabl.pEntry[t].szName));
            pTdat[t].Write(out);
        }
    } catch (...) {
        // A failed write still leaves every offset recomputed.
        for (size_t t = laidOut; t < n; ++t)
            LayOutTexts(t);
        throw;
    }
}
