/*
 * Hashes names into keys and keeps a sorted table that turns a key back into its name. Load cuts
 * the file into lines, gathers the names end to end in one pool with a record of key, offset and
 * length for each, then sorts the records and drops repeated keys. Find searches that table by
 * halves and returns a view into the pool. Both the hash and the comparison of repeated names
 * ignore ASCII case.
 */
#include "exchange/keynames.h"

#include <algorithm>
#include <array>

#include "exchange/exchange.h"

namespace exchange {
namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Each round shifts out one bit, lowest first, and folds in the polynomial when that bit
        // was 1.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kCrc = MakeCrcTable();

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

}  // namespace

uint32_t KeyOfName(std::string_view name)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : name)
        crc = kCrc[(crc ^ static_cast<uint8_t>(Upper(c))) & 0xFF] ^ (crc >> 8);
    // The low byte of the CRC and the next name byte pick the table entry, which does eight bit
    // steps at once.
    return crc;
}

KeyNames::LoadResult KeyNames::Load(std::string_view file)
{
    LoadResult result;
    std::vector<Named> keys;
    std::string pool;
    if (file.substr(0, 3) == "\xEF\xBB\xBF")
        file.remove_prefix(3);
    size_t line = 0;
    while (!file.empty()) {
        ++line;
        const size_t end = file.find('\n');
        std::string_view name = file.substr(0, end);
        file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ' || name.back() == '\t'))
            name.remove_suffix(1);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
            name.remove_prefix(1);
        if (name.empty() || name[0] == '#')
            continue;
        for (char c : name) {
            if (static_cast<unsigned char>(c) < 0x20) {
                result.line = line;
                result.error = "a control character in a name";
                return result;
            }
        }
        if (FindInvalidUtf8(name) != std::string_view::npos) {
            result.line = line;
            result.error = "invalid UTF-8";
            return result;
        }
        // Offsets and lengths are stored in 32 bits, so the pool must not outgrow them.
        if (pool.size() + name.size() > UINT32_MAX) {
            result.line = line;
            result.error = "too many names";
            return result;
        }
        keys.push_back({KeyOfName(name), static_cast<uint32_t>(pool.size()), static_cast<uint32_t>(name.size()),
                        static_cast<uint32_t>(keys.size())});
        pool.append(name);
    }
    // std::sort may reorder equal elements, so the file order breaks ties and the earliest name of
    // a key comes first.
    std::sort(keys.begin(), keys.end(),
              [](const Named& a, const Named& b) { return a.key != b.key ? a.key < b.key : a.order < b.order; });
    size_t kept = 0, collisions = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Equal keys are neighbours after the sort, so the last kept record is the only one to
        // compare with. Keys 5, 5, 9 leave 5 and 9.
        if (kept > 0 && keys[kept - 1].key == keys[i].key) {
            // The same name again (in any case) is no collision.
            const Named& first = keys[kept - 1];
            if (!SameIgnoringCase(std::string_view(pool).substr(first.offset, first.length),
                                  std::string_view(pool).substr(keys[i].offset, keys[i].length)))
                ++collisions;
            continue;
        }
        keys[kept++] = keys[i];
    }
    keys.resize(kept);
    // The members change only from here on, past every failing return, so a failed load leaves an
    // earlier list in place.
    m_keys = std::move(keys);
    m_pool = std::move(pool);
    m_collisions = collisions;
    result.ok = true;
    return result;
}

std::string_view KeyNames::Find(uint32_t key) const
{
    auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key, [](const Named& a, uint32_t k) { return a.key < k; });
    if (it == m_keys.end() || it->key != key)
        return {};
    // The view points into m_pool and is good only until the next successful Load or the end of
    // this object.
    return std::string_view(m_pool).substr(it->offset, it->length);
}

}  // namespace exchange
