// SPDX-License-Identifier: MIT

#include "bench/gxtgen.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "jp/subtitle.h"

namespace gxtgen {
namespace {

// SplitMix64: tiny, fast and the same sequence on every platform and library.
class Rng {
public:
    // The seed is taken as it stands, zero included, since Next adds its constant before it mixes.
    // Two generators with one seed give the same numbers.
    explicit Rng(uint64_t seed) : m_state(seed) {}

    // The state steps by a fixed odd constant, so it passes through all 2^64 values before it
    // repeats. The shifts and multiplications then scramble a copy of it, and the scrambled value
    // is not fed back into the state.
    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n) for n below 2^32, by multiply and shift (no modulo bias worth a thought).
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(((Next() >> 32) * n) >> 32); }
    // Both ends are included: Between(3, 6) calls Below(4) and adds 3, giving 3, 4, 5 or 6. lo
    // must not be above hi.
    uint32_t Between(uint32_t lo, uint32_t hi) { return lo + Below(hi - lo + 1); }
    // Below(100) gives 0 to 99, so p = 0 is never true and p = 100 always is. A number is drawn
    // even then, which keeps later draws in step when a percentage changes but the path taken does
    // not.
    bool Percent(uint32_t p) { return Below(100) < p; }
    template <size_t N>
    std::string_view Pick(const std::array<std::string_view, N>& words)
    {
        // One draw whatever the length of the list, so a word added to a list changes which words
        // come up but not how many numbers are used. The view points at a string literal and stays
        // valid after the call.
        return words[Below(N)];
    }

private:
    // One Rng is handed by reference through the text makers, so an extra draw anywhere changes
    // every text made after it.
    uint64_t m_state;
};

constexpr std::array<std::string_view, 48> kNouns = {
    "car",     "house", "gym",    "bar",     "store",  "garage", "bike",  "train", "plane",   "gun",
    "cash",    "money", "crew",   "hood",    "street", "bridge", "beach", "hill",  "farm",    "truck",
    "boat",    "club",  "casino", "airport", "party",  "job",    "deal",  "cop",   "gang",    "friend",
    "brother", "boss",  "girl",   "city",    "town",   "desert", "road",  "van",   "package", "safe",
    "docks",   "roof",  "alley",  "station", "bank",   "phone",  "door",  "target"};
constexpr std::array<std::string_view, 32> kVerbs = {
    "get", "take", "drive", "follow",  "find",     "lose",    "help",     "bring", "need",  "want",   "know",
    "see", "tell", "watch", "call",    "meet",     "grab",    "leave",    "stop",  "chase", "fix",    "check",
    "hit", "keep", "move",  "pick up", "drop off", "look at", "wait for", "save",  "trust", "protect"};
// Single words without a space: Label finds the start of the noun by the first space in "adjective
// noun".
constexpr std::array<std::string_view, 20> kAdjectives = {"big",   "old",   "new",   "fast",  "crazy", "quiet", "hot",
                                                          "cold",  "real",  "bad",   "good",  "small", "last",  "red",
                                                          "black", "cheap", "whole", "other", "right", "wrong"};
// Each begins with an upper-case ASCII letter, which Sentence turns to lower case by plain
// subtraction when an opener comes first. Another kind of first character would come out garbled.
constexpr std::array<std::string_view, 12> kSubjects = {
    "I", "You", "We", "They", "He", "She", "Somebody", "Nobody", "Your brother", "The boss", "That fool", "My crew"};
constexpr std::array<std::string_view, 12> kOpeners = {"Yo, ",      "Hey, ",     "Listen, ", "Look, ",
                                                       "Man, ",     "Damn, ",    "Okay, ",   "Alright, ",
                                                       "Hold up, ", "Come on, ", "Homie, ",  "Shut up, "};
constexpr std::array<std::string_view, 10> kPlaces = {"Harbor Point", "East Beach",  "Pine Hill",  "Old Town",
                                                      "Dockside",     "Desert Road", "North Rock", "Palm Creek",
                                                      "Stone Valley", "West Market"};
// Repeats are weights: ~y~ stands three times in the twelve and so is picked a quarter of the
// time, ~p~ once and so a twelfth.
constexpr std::array<std::string_view, 12> kColours = {"~r~", "~g~", "~b~", "~y~", "~p~", "~w~",
                                                       "~h~", "~r~", "~g~", "~y~", "~b~", "~y~"};
constexpr std::array<std::string_view, 10> kControls = {
    "~k~~PED_FIREWEAPON~",     "~k~~VEHICLE_ENTER_EXIT~", "~k~~PED_SPRINT~",      "~k~~PED_JUMPING~",
    "~k~~VEHICLE_ACCELERATE~", "~k~~VEHICLE_BRAKE~",      "~k~~PED_LOCK_TARGET~", "~k~~CONVERSATION_YES~",
    "~k~~CONVERSATION_NO~",    "~k~~GO_FORWARD~"};

// Leaves the text alone when the position is past the end or holds anything but a to z, so callers
// need not check first.
void Capitalize(std::string& s, size_t at)
{
    if (at < s.size() && s[at] >= 'a' && s[at] <= 'z')
        s[at] = static_cast<char>(s[at] - 'a' + 'A');
}

std::string NounPhrase(Rng& rng)
{
    std::string s = "the ";
    if (rng.Percent(40)) {
        s += rng.Pick(kAdjectives);
        s += ' ';
    }
    s += rng.Pick(kNouns);
    return s;
}

std::string Sentence(Rng& rng)
{
    std::string s;
    if (rng.Percent(35))
        s += rng.Pick(kOpeners);
    // Where the subject will begin. Zero means that no opener was picked and the capital stays;
    // after "Yo, " it is 4, and "You" becomes "you" there. "I" keeps its capital in both cases.
    size_t start = s.size();
    std::string_view subject = rng.Pick(kSubjects);
    s += subject;
    if (start > 0 && subject != "I")
        s[start] = static_cast<char>(s[start] - 'A' + 'a');
    s += rng.Percent(30) ? " gotta " : " ";
    s += rng.Pick(kVerbs);
    s += ' ';
    s += NounPhrase(rng);
    if (rng.Percent(37)) {
        s += rng.Percent(50) ? " at " : " to ";
        s += NounPhrase(rng);
    }
    // The second draw is made only when the first fails, so the shares are 30% "!", 14% "?" (20%
    // of the remaining 70%) and 56% ".".
    s += rng.Percent(30) ? "!" : rng.Percent(20) ? "?" : ".";
    return s;
}

std::string Dialogue(Rng& rng)
{
    std::string s = Sentence(rng);
    // About one text in seven gets a second sentence, and 30% of those are joined by a ~n~ token
    // instead of a space, so roughly 4.5% of dialogues hold one.
    if (rng.Percent(15)) {
        s += rng.Percent(30) ? "~n~" : " ";
        s += Sentence(rng);
    }
    return s;
}

std::string Objective(Rng& rng)
{
    // Drawn before the switch, so each form uses up a colour draw, including the "is gone" form,
    // which has a fixed ~r~ and leaves the picked colour unused.
    std::string colour(rng.Pick(kColours));
    switch (rng.Below(4)) {
    case 0:
        return "~s~Go to the " + colour + std::string(rng.Pick(kNouns)) + "~s~.";
    case 1:
        return "~s~Get back in the " + colour + std::string(rng.Pick(kNouns)) + "~s~!";
    case 2:
        return "~r~The " + std::string(rng.Pick(kNouns)) + " is gone!";
    default:
        return "~s~Follow the " + colour + std::string(rng.Pick(kNouns)) + "~s~ to " + std::string(rng.Pick(kPlaces)) +
               ".";
    }
}

std::string Help(Rng& rng)
{
    std::string s = "Press ";
    s += rng.Pick(kControls);
    s += " to ";
    s += rng.Pick(kVerbs);
    s += ' ';
    s += NounPhrase(rng);
    s += '.';
    if (rng.Percent(30)) {
        s += "~n~Hold ";
        s += rng.Pick(kControls);
        s += " to ";
        s += rng.Pick(kVerbs);
        s += " faster.";
    }
    return s;
}

std::string Label(Rng& rng)
{
    if (rng.Percent(40))
        return std::string(rng.Pick(kPlaces));
    std::string s(rng.Pick(kAdjectives));
    s += ' ';
    s += rng.Pick(kNouns);
    Capitalize(s, 0);
    // The second capital goes just after the first space: "big car" is "Big car" by now and
    // becomes "Big Car".
    Capitalize(s, s.find(' ') + 1);
    return s;
}

std::string MainText(Rng& rng)
{
    // One draw splits the texts: 0 to 39 a label, 40 to 69 a help text, 70 to 99 a coloured
    // sentence, so 40, 30 and 30 per cent.
    uint32_t kind = rng.Below(100);
    if (kind < 40)
        return Label(rng);
    if (kind < 70)
        return Help(rng);
    return std::string(rng.Pick(kColours)) + Sentence(rng);
}

std::string MissionText(Rng& rng)
{
    return rng.Percent(70) ? Dialogue(rng) : Objective(rng);
}

// Mission table names as the game has them: 3 to 7 upper-case letters and digits.
std::string TableName(Rng& rng)
{
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    // At most six letters and one digit, so a name fits the eight bytes that PutName writes with a
    // zero to spare. Repeats and "MAIN" can come out of here; MakeTables drops them.
    uint32_t letters = rng.Between(3, 6);
    for (uint32_t i = 0; i < letters; ++i)
        s += kLetters[rng.Below(26)];
    if (rng.Percent(60))
        s += static_cast<char>('1' + rng.Below(9));
    return s;
}

// Entries in key order, with the texts laid out in the order they were made (by key
// name), as a compiler of such files produces them.
Table MakeTable(std::string name, std::vector<std::pair<std::string, std::string>> namedTexts)
{
    struct Made {
        uint32_t key;
        uint32_t made;
    };
    // Pairs each key with the position at which its text was made, so that sorting by key does not
    // lose the original order.
    std::vector<Made> order;
    order.reserve(namedTexts.size());
    std::unordered_set<uint32_t> keys;
    keys.reserve(namedTexts.size());
    for (size_t i = 0; i < namedTexts.size(); ++i) {
        std::string keyName = namedTexts[i].first;
        uint32_t key = KeyOf(keyName);
        // Two names can hash to one key, and keys must differ within a table. A clash is hashed
        // again with "#0", "#1" and so on appended until the set takes it; the first name to claim
        // a key keeps it.
        for (int salt = 0; !keys.insert(key).second; ++salt)
            key = KeyOf(keyName + '#' + std::to_string(salt));
        order.push_back({key, static_cast<uint32_t>(i)});
    }
    // The keys are distinct by now, so the result does not depend on how the sort treats equal
    // elements.
    std::sort(order.begin(), order.end(), [](const Made& a, const Made& b) { return a.key < b.key; });

    Table table;
    table.name = std::move(name);
    table.entries.resize(order.size());
    table.textOrder.resize(order.size());
    // Fills the entries by key and, at the same time, the way back to the made order. Texts made
    // as 0, 1, 2 with keys 30, 10, 20 become entries 1, 2, 0, and textOrder is {2, 0, 1}: text 0
    // is now entry 2. Each text is moved from once, because each made position occurs once in
    // order.
    for (size_t e = 0; e < order.size(); ++e) {
        table.entries[e].key = order[e].key;
        table.entries[e].text = std::move(namedTexts[order[e].made].second);
        table.textOrder[order[e].made] = static_cast<uint32_t>(e);
    }
    return table;
}

// Spreads total entries over count tables unevenly (many small tables, a few large),
// with exactly total between them.
std::vector<uint64_t> SpreadEntries(Rng& rng, uint64_t count, uint64_t total)
{
    // With count 0, total must be 0 too: the sum is then zero and neither the division nor the
    // modulo below is reached.
    std::vector<uint64_t> weights(count);
    for (auto& w : weights) {
        // Squaring an even draw skews it low: half of the draws are under 500 and give weights up
        // to 289,001, while the top draw gives 1,038,001.
        uint64_t u = rng.Below(1000);
        w = 40000 + u * u;  // the floor keeps every table at a few entries or more
    }
    uint64_t sum = std::accumulate(weights.begin(), weights.end(), uint64_t{0});
    std::vector<uint64_t> counts(count);
    uint64_t given = 0;
    for (uint64_t i = 0; i < count; ++i) {
        counts[i] = weights[i] * total / sum;
        given += counts[i];
    }
    // Each division above rounds down, so fewer than count entries are left over, and the first
    // tables get one more each. Ten entries over three equal weights give 3, 3, 3 and then 4, 3,
    // 3.
    for (uint64_t i = 0; given < total; i = (i + 1) % count, ++given)
        ++counts[i];
    return counts;
}

// Lowest byte first whatever the host's own order: 0x00080004 goes out as 04 00 08 00.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes already in the buffer, in the byte order of Put32. It does not grow the
// buffer, so at + 4 must not pass its end.
void Patch32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Always eight bytes: a shorter name is filled up with zeros, a longer one is cut, and one of
// exactly eight has no zero after it.
void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    for (size_t i = 0; i < 8; ++i)
        out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

// Sizes are summed in 64 bits and pass through here before they are stored, so one too large
// throws instead of wrapping round to a small, plausible number.
uint32_t Checked32(uint64_t v)
{
    if (v > UINT32_MAX)
        throw std::length_error("gxtgen: file would exceed 4 GB");
    return static_cast<uint32_t>(v);
}

// A display text in UTF-8 (ASCII and half-width katakana U+FF61..U+FF9F) to the file
// codes of the Japanese subtitle scheme, through the editor's own reverse mapping.
std::string KatakanaToFileCodes(std::string_view utf8)
{
    std::string display;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            display += static_cast<char>(b);
            ++i;
            continue;
        }
        // The characters accepted here take three bytes in UTF-8, the first of them EF. The length
        // test comes first so that a sequence cut off at the end is not read past.
        if (b != 0xEF || i + 2 >= utf8.size())
            throw std::logic_error("gxtgen: not half-width katakana");
        char32_t cp = ((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
        if (cp < 0xFF61 || cp > 0xFF9F)
            throw std::logic_error("gxtgen: not half-width katakana");
        // Moves U+FF61..U+FF9F onto the single bytes A1..DF. For U+FF71 the bytes EF BD B1 give cp
        // = FF71, and FF71 - FF61 + A1 = B1.
        display += static_cast<char>(cp - 0xFF61 + 0xA1);
        i += 3;
    }
    // Both mappings change the buffer they are given, so each works on a copy and display stays as
    // the text to compare with.
    std::string file = display;
    JapaneseToGxt(file.data());
    std::string back = file;
    GxtToJapanese(back.data());
    // A character outside the scheme (small vowels, corner brackets, ASCII that maps
    // forward) would not show as written.
    if (back != display)
        throw std::logic_error("gxtgen: text does not survive the subtitle mapping");
    return file;
}

}  // namespace

// The common reflected CRC-32, with all bits set at the start and inverted at the end. Case
// matters, as the name is not folded, and an empty name gives 0.
uint32_t KeyOf(std::string_view name)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : name)
        crc = table[(crc ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// One generator serves the MAIN texts, the table names, the entry counts and the mission texts, in
// that order. Changing the number of MAIN entries therefore changes everything after MAIN, while
// changing the number of mission tables leaves MAIN as it was.
std::vector<Table> MakeTables(const Options& options)
{
    const uint64_t scale = options.scale > 0 ? static_cast<uint64_t>(options.scale) : 1;
    // A negative option means "by scale", while zero is taken at its word: missionTables = 0 gives
    // MAIN alone. Scale 100 gives 530,000 MAIN entries and 12,600 mission tables.
    const uint64_t mainEntries = options.mainEntries >= 0 ? static_cast<uint64_t>(options.mainEntries) : 5300 * scale;
    const uint64_t missionTables =
        options.missionTables >= 0 ? static_cast<uint64_t>(options.missionTables) : 126 * scale;
    Rng rng(options.seed);

    std::vector<Table> tables;
    tables.reserve(missionTables + 1);

    std::vector<std::pair<std::string, std::string>> texts;
    texts.reserve(mainEntries);
    for (uint64_t i = 0; i < mainEntries; ++i)
        texts.emplace_back(std::string("M").append(std::to_string(i)), MainText(rng));
    tables.push_back(MakeTable("MAIN", std::move(texts)));

    // The set drops repeated names, so the loop runs until there are enough different ones, and it
    // hands them back sorted: MAIN comes first, then the mission tables by name.
    std::set<std::string> names;
    while (names.size() < missionTables) {
        std::string name = TableName(rng);
        if (name != "MAIN")
            names.insert(name);
    }
    // By default the tables share about 89 entries each on average: 11,200 over 126 tables. A
    // fixed missionEntries skips SpreadEntries and its draws, so the mission texts differ from
    // those of a default run even with the same seed.
    std::vector<uint64_t> counts =
        options.missionEntries >= 0
            ? std::vector<uint64_t>(missionTables, static_cast<uint64_t>(options.missionEntries))
            : SpreadEntries(rng, missionTables, 11200 * missionTables / 126);
    size_t t = 0;
    for (const std::string& name : names) {
        std::vector<std::pair<std::string, std::string>> missionTexts;
        missionTexts.reserve(counts[t]);
        for (uint64_t i = 0; i < counts[t]; ++i)
            missionTexts.emplace_back(name + "_" + std::to_string(i), MissionText(rng));
        tables.push_back(MakeTable(name, std::move(missionTexts)));
        ++t;
    }
    return tables;
}

// Fixed texts without a generator, in the table order MakeTables uses: MAIN, then the others by
// name.
std::vector<Table> MakeSampleTables()
{
    using Texts = std::vector<std::pair<std::string, std::string>>;
    // Goes through the subtitle mapping, so a text that would not read back as written throws here
    // rather than ending up in a sample.
    auto jp = [](const char* key, std::string_view text) {
        return std::pair<std::string, std::string>(key, KatakanaToFileCodes(text));
    };
    // Keeps the bytes as they are, past the mapping and its check, for texts whose letters are to
    // be stored as plain ASCII.
    auto en = [](const char* key, std::string_view text) {
        return std::pair<std::string, std::string>(key, std::string(text));
    };
    std::vector<Table> tables;
    tables.push_back(MakeTable("MAIN", Texts{
                                           jp("MS_STRT", "ﾐｯｼｮﾝ ｽﾀｰﾄ"),
                                           jp("MS_PASS", "ﾐｯｼｮﾝ ｸﾘｱ!"),
                                           jp("MS_FAIL", "~r~ﾐｯｼｮﾝ ｼｯﾊﾟｲ"),
                                           jp("SAVE_Q", "ｹﾞｰﾑｦ ｾｰﾌﾞ ｼﾏｽｶ?"),
                                           jp("SAVE_OK", "ｾｰﾌﾞ ｼﾏｼﾀ｡"),
                                           jp("RESPECT", "~g~ﾘｽﾍﾟｸﾄ ｱｯﾌﾟ"),
                                           jp("NO_CASH", "~r~ｵｶﾈｶﾞ ﾀﾘﾏｾﾝ｡"),
                                           jp("JP_MODE", "ﾆﾎﾝｺﾞ ｼﾞﾏｸ"),
                                           en("WASTED", "~r~WASTED"),
                                           en("BUSTED", "~r~BUSTED"),
                                           en("HLP_SHT", "Press ~k~~PED_FIREWEAPON~ to shoot."),
                                           en("ZN_HARB", "Harbor Point"),
                                       }));
    tables.push_back(MakeTable("GARAGE2", Texts{
                                              jp("GAR2_A", "ｶﾞﾚｰｼﾞﾆ ﾓﾄﾞﾚ｡"),
                                              jp("GAR2_B", "ｸﾙﾏｦ ﾅｵｼﾀ｡"),
                                              jp("GAR2_C", "ﾍﾟｲﾝﾄ ｼｮｯﾌﾟ"),
                                              en("GAR2_D", "~r~The garage is closed."),
                                          }));
    tables.push_back(MakeTable("INTRO", Texts{
                                            jp("INT_01", "ﾖｳｺｿ､ ｺﾉ ﾏﾁﾍ｡"),
                                            jp("INT_02", "ｸﾙﾏﾆ ﾉﾚ!"),
                                            jp("INT_03", "ｼｭｯﾊﾟﾂ ｼﾖｳ｡"),
                                            en("INT_04", "~s~Go to the ~y~house~s~."),
                                            en("INT_05", "~r~Your car is wrecked!"),
                                        }));
    tables.push_back(MakeTable("RACE3", Texts{
                                            jp("RAC3_A", "ﾚｰｽ ｽﾀｰﾄ!"),
                                            jp("RAC3_B", "~r~ｺｰｽｦ ﾊｽﾞﾚﾀ!"),
                                            jp("RAC3_C", "1ｲﾃﾞ ｺﾞｰﾙ!"),
                                            jp("RAC3_D", "~r~ｼﾞｶﾝ ｷﾞﾚ"),
                                            en("RAC3_E", "Lap ~1~ of ~1~"),
                                        }));
    tables.push_back(MakeTable("SHOP", Texts{
                                           jp("SHP_BUY", "ｶｳ"),
                                           jp("SHP_EXT", "ﾃﾞﾙ"),
                                           jp("SHP_PRC", "ﾈﾀﾞﾝ: $~1~"),
                                           en("SHP_NOM", "~r~You don't have enough money."),
                                       }));
    return tables;
}

std::vector<uint8_t> Layout(const std::vector<Table>& tables)
{
    // An upper bound used for the reserve alone: 12 bytes of header and 12 a table, then for each
    // table a name, two block headers, 8 bytes an entry, up to 3 of padding, and the texts with
    // their zeros. MAIN writes no second name, so the file comes out a little smaller.
    uint64_t size = 12 + 12 * tables.size();
    for (const Table& t : tables) {
        size += 8 + 16 + 8 * t.entries.size() + 3;
        for (const Entry& e : t.entries)
            size += e.text.size() + 1;
    }
    std::vector<uint8_t> out;
    out.reserve(size);

    Put32(out, 0x00080004);
    out.insert(out.end(), {'T', 'A', 'B', 'L'});
    Put32(out, Checked32(12 * tables.size()));
    // Table positions are not known until the tables before them are written, so each gets a zero
    // now and its place is kept for Patch32. Places are indexes, which stay right if the buffer
    // moves.
    std::vector<size_t> offsetFields;
    for (const Table& t : tables) {
        PutName(out, t.name);
        offsetFields.push_back(out.size());
        Put32(out, 0);
    }

    for (size_t ti = 0; ti < tables.size(); ++ti) {
        const Table& t = tables[ti];
        // Each table starts on a multiple of four. The padding comes before the offset is taken
        // and belongs to no block's size.
        while (out.size() % 4 != 0)
            out.push_back(0);
        Patch32(out, offsetFields[ti], Checked32(out.size()));
        // The offset of a mission table leads to its name repeated, with TKEY eight bytes later;
        // that of MAIN leads straight to TKEY.
        if (t.name != "MAIN")
            PutName(out, t.name);

        // Offsets count from the first text byte of this table's TDAT block, in textOrder: "ab"
        // then "c" get 0 and 3, the zero after each text counted. textOrder must name each entry
        // once, since one left out would keep offset 0 and its text would not be written.
        std::vector<uint32_t> textOffset(t.entries.size());
        uint64_t textBytes = 0;
        for (uint32_t e : t.textOrder) {
            textOffset[e] = Checked32(textBytes);
            textBytes += t.entries[e].text.size() + 1;
        }
        out.insert(out.end(), {'T', 'K', 'E', 'Y'});
        Put32(out, Checked32(8 * t.entries.size()));
        for (size_t e = 0; e < t.entries.size(); ++e) {
            Put32(out, textOffset[e]);
            Put32(out, t.entries[e].key);
        }
        out.insert(out.end(), {'T', 'D', 'A', 'T'});
        Put32(out, Checked32(textBytes));
        // The same walk as the one that worked out the offsets; in another order they would point
        // at the wrong texts.
        for (uint32_t e : t.textOrder) {
            const std::string& text = t.entries[e].text;
            // A zero ends each text, so one inside would cut the text short for a reader.
            if (text.find('\0') != std::string::npos)
                throw std::logic_error("gxtgen: text holds a zero byte");
            out.insert(out.end(), text.begin(), text.end());
            out.push_back(0);
        }
    }
    // The offsets were checked where each table starts; this covers the end of the last one as
    // well.
    Checked32(out.size());
    return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Binary mode, so that no byte is changed as a line ending. A file already there is emptied
    // first.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error(path + ": " + std::strerror(errno));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the expression so that it runs even after a short write. It can
    // fail by itself, when the last buffered bytes do not reach the file. A file that failed
    // part-way is left in place.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        throw std::runtime_error(path + ": cannot write");
}

}  // namespace gxtgen
