// SPDX-License-Identifier: MIT

#include "memory/tmx.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "memory/expatlib.h"

namespace memory {

namespace {

// Turns TMX text into language pairs, and memory units into TMX text. ReadTmx feeds expat piece by
// piece; the callbacks reach one shared Reading through expat's user data, where Start, Text and
// End gather a tu and EndTu hands its pairs to the sink. A refusal or an exception from the sink
// is noted in Reading and stops the parser, and ReadTmx passes it on after its loop. TmxWriter
// gathers its output in a buffer: the constructor opens the document, Add appends a unit and
// Finish closes it. Both directions use the same property names.
constexpr const char* kModeProp = "x-tekimo-mode";
constexpr const char* kFileProp = "x-tekimo-file";
constexpr const char* kTableProp = "x-tekimo-table";
constexpr const char* kKeyProp = "x-tekimo-key";

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Expat gives attributes as name, value, name, value and a null at the end, hence the step of two.
// The result points into expat's memory and holds only during the callback, so callers copy what
// they keep.
const char* Attribute(const XML_Char** attributes, const char* name)
{
    for (size_t i = 0; attributes[i]; i += 2)
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    return nullptr;
}

// Days from 1970-01-01 to a civil date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // The year is counted from March, so that a leap day falls at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0. For 2000-03-01 this gives 0, with era 5 and yoe 0, so
    // the result is 5 * 146097 - 719468 = 11017.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// What the parser's callbacks share.
struct Reading {
    const ExpatApi* xml = nullptr;
    XML_Parser parser = nullptr;
    std::string_view sourceLanguage;
    const std::function<void(const TmxPair&)>* sink = nullptr;
    // An exception from the sink waits here until expat has returned, because it must not unwind
    // through the C library's frames.
    std::exception_ptr thrown;
    TmxResult result;

    size_t depth = 0;
    bool sawRoot = false;
    std::string headerSource;  // srclang of the header
    // The tu being read.
    bool inTu = false;
    size_t tuLine = 0;
    std::string tuSource;  // the tu's own srclang
    std::optional<int64_t> tuWhen;
    TmxPair props;
    std::vector<std::pair<std::string, std::string>> variants;  // language, text
    // The tuv and seg being read.
    std::string tuvLanguage;
    size_t segDepth = 0;  // depth of the open seg, 0 when none
    std::string seg;
    std::string propType;
    bool inProp = false;
    std::string prop;

    size_t Line() const { return size_t(xml->XML_GetCurrentLineNumber(parser)); }

    // Keeps the first reason only, since expat may still make a callback after it is told to stop.
    // XML_FALSE makes the stop final: the parse call then reports an error, which ends the loop in
    // ReadTmx.
    void Fail(std::string why)
    {
        if (result.error.empty()) {
            result.line = Line();
            result.error = std::move(why);
        }
        xml->XML_StopParser(parser, XML_FALSE);
    }

    void Start(const char* name, const XML_Char** attributes)
    {
        // Counted before any return, so that End can take one off for every element, inline codes
        // included.
        ++depth;
        if (depth == 1) {
            sawRoot = true;
            if (std::strcmp(name, "tmx") != 0)
                return Fail(std::string("not a TMX file: the root element is <") + name + ">");
            return;
        }
        if (segDepth)
            return;  // an inline code: its text is read as the segment's
        if (std::strcmp(name, "header") == 0 && depth == 2) {
            const char* srclang = Attribute(attributes, "srclang");
            if (!srclang || !*srclang)
                return Fail("the header names no source language (srclang)");
            headerSource = srclang;
            if (headerSource != "*all*" && !SameLanguage(headerSource, sourceLanguage))
                return Fail("the source language is " + headerSource + ", the memory's is " +
                            std::string(sourceLanguage));
        } else if (std::strcmp(name, "tu") == 0) {
            // The header's language is the fallback for a tu without its own srclang, so it has to
            // be known by now.
            if (headerSource.empty())
                return Fail("a <tu> before the <header>");
            inTu = true;
            tuLine = Line();
            const char* srclang = Attribute(attributes, "srclang");
            tuSource = srclang && *srclang ? srclang : headerSource;
            tuWhen.reset();
            // The order gives changedate precedence. A changedate that does not parse leaves
            // tuWhen empty, and creationdate gets its turn.
            for (const char* attribute : {"changedate", "creationdate"})
                if (const char* date = Attribute(attributes, attribute); date && !tuWhen)
                    tuWhen = ParseTmxTime(date);
            // Cleared for every tu, or one without props would inherit the mode and origin of the
            // tu before it.
            props = TmxPair();
            variants.clear();
        } else if (inTu && std::strcmp(name, "tuv") == 0) {
            const char* lang = Attribute(attributes, "xml:lang");
            if (!lang)
                lang = Attribute(attributes, "lang");  // TMX 1.1
            if (!lang || !*lang)
                return Fail("a <tuv> names no language (xml:lang)");
            tuvLanguage = lang;
        } else if (inTu && std::strcmp(name, "seg") == 0) {
            segDepth = depth;
            seg.clear();
        } else if (inTu && std::strcmp(name, "prop") == 0) {
            const char* type = Attribute(attributes, "type");
            propType = type ? type : "";
            inProp = true;
            prop.clear();
        }
    }

    void End(const char* name)
    {
        // The depth of the element that is closing, the same number Start saw for it.
        const size_t closing = depth--;
        if (segDepth) {
            // With seg at depth 5 (tmx, body, tu, tuv, seg), a ph inside it closes at 6 and
            // changes nothing; only the closing at 5 ends the segment.
            if (closing == segDepth) {
                segDepth = 0;
                variants.emplace_back(tuvLanguage, std::move(seg));
            }
            return;
        }
        if (inProp && std::strcmp(name, "prop") == 0) {
            inProp = false;
            if (propType == kModeProp) {
                // An unknown mode refuses the file instead of falling back to the caller's mode,
                // which is meant for units that name none.
                props.mode = entrytext::ModeNamed(prop);
                if (!props.mode)
                    return Fail("unknown " + std::string(kModeProp) + ": " + prop);
            } else if (propType == kFileProp) {
                props.origin.file = prop;
            } else if (propType == kTableProp) {
                props.origin.table = prop;
            } else if (propType == kKeyProp) {
                props.origin.key = prop;
            }
        } else if (inTu && std::strcmp(name, "tu") == 0) {
            inTu = false;
            EndTu();
        }
    }

    // Pairs are made only when the tu ends, so props and variants may come in any order within it.
    void EndTu()
    {
        // The source is the variant in the tu's source language; with "*all*", the first.
        size_t source = variants.size();
        // The second condition ends the search at the first match; source still equal to the count
        // means none was found.
        for (size_t i = 0; i < variants.size() && source == variants.size(); ++i)
            if (tuSource == "*all*" || SameLanguage(variants[i].first, tuSource))
                source = i;
        if (source == variants.size())
            return;  // nothing in the source language: nothing to remember
        // The header check does not cover this: under a header of "*all*", a tu may name "de"
        // while the memory is in "en". Such a tu is passed over without an error.
        if (tuSource != "*all*" && !SameLanguage(tuSource, sourceLanguage))
            return;
        // One pair for each other language that has text: en, de and fr with source en give two
        // pairs, with the same line, props and time.
        for (size_t i = 0; i < variants.size(); ++i) {
            if (i == source || variants[i].second.empty())
                continue;
            TmxPair pair = props;
            pair.line = tuLine;
            pair.source = variants[source].second;
            pair.target = variants[i].second;
            pair.language = variants[i].first;
            pair.when = tuWhen;
            try {
                (*sink)(pair);
            } catch (...) {
                thrown = std::current_exception();
                xml->XML_StopParser(parser, XML_FALSE);
                return;
            }
        }
    }

    // Expat may deliver one run of text in several calls, so it is appended, and s has no closing
    // null, so n is needed. Text outside seg and prop, such as indentation, is dropped.
    void Text(const XML_Char* s, int n)
    {
        if (segDepth)
            seg.append(s, size_t(n));
        else if (inProp)
            prop.append(s, size_t(n));
    }
};

// Expat takes plain functions, so this and the next two pass each event to the Reading that was
// set as user data.
void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<Reading*>(data)->Start(name, attributes);
}

void XMLCALL OnEnd(void* data, const XML_Char* name)
{
    static_cast<Reading*>(data)->End(name);
}

void XMLCALL OnText(void* data, const XML_Char* s, int n)
{
    static_cast<Reading*>(data)->Text(s, n);
}

// The attribute flag matters for quotes, tabs and line feeds, which can stand as they are in
// element text but not in a quoted attribute value.
void AppendEscaped(std::string& out, std::string_view text, bool attribute)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        default:
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                // XML 1.0 cannot hold the other controls: they travel as the display
                // codec's carriers, which store the same byte.
                const char32_t carrier = 0xF700 + c;
                // The carrier as three bytes of UTF-8: the control 0x01 becomes U+F701, written EF
                // 9C 81.
                out += char(0xE0 | (carrier >> 12));
                out += char(0x80 | ((carrier >> 6) & 0x3F));
                out += char(0x80 | (carrier & 0x3F));
            } else if (c == '\r' || (attribute && (c == '\n' || c == '\t'))) {
                // A bare CR would be read back as a line feed; in attributes, all three
                // would be read back as spaces.
                out += "&#" + std::to_string(c) + ';';
            } else {
                out += char(c);
            }
        }
    }
}

}  // namespace

// A tag without a separator counts whole. "en_GB" matches "EN", "eng" does not match "en", and an
// empty first subtag matches nothing, not even another empty one.
bool SameLanguage(std::string_view a, std::string_view b)
{
    const std::string_view pa = a.substr(0, a.find_first_of("-_"));
    const std::string_view pb = b.substr(0, b.find_first_of("-_"));
    if (pa.size() != pb.size() || pa.empty())
        return false;
    for (size_t i = 0; i < pa.size(); ++i)
        if (Lower(pa[i]) != Lower(pb[i]))
            return false;
    return true;
}

std::string TmxTime(int64_t when)
{
    int64_t days = when / 86400;
    int64_t seconds = when % 86400;
    // Division rounds toward zero, so times before 1970 leave a negative rest. For -1 this gives
    // day -1 and second 86399, written as 19691231T235959Z.
    if (seconds < 0)
        seconds += 86400, --days;
    // civil_from_days (Howard Hinnant's algorithm).
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March as 0, so 10 and 11 are January and February, which is why the year goes up
    // by one for them below.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);
    char text[128];
    std::snprintf(text, sizeof text, "%04lld%02lld%02lldT%02lld%02lld%02lldZ", (long long)y, (long long)m, (long long)d,
                  (long long)(seconds / 3600), (long long)(seconds / 60 % 60), (long long)(seconds % 60));
    return text;
}

std::optional<int64_t> ParseTmxTime(std::string_view t)
{
    // Only this one form is taken. The size check also keeps the fixed positions read below within
    // the text.
    if (t.size() != 16 || t[8] != 'T' || t[15] != 'Z')
        return std::nullopt;
    auto number = [&t](size_t at, size_t n) -> int64_t {
        int64_t v = 0;
        for (size_t i = at; i < at + n; ++i) {
            // A non-digit gives -1, which the range checks below turn into no result.
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    const int64_t y = number(0, 4), mo = number(4, 2), d = number(6, 2);
    const int64_t h = number(9, 2), mi = number(11, 2), s = number(13, 2);
    // Second 60 is let through for leap seconds and counts as the first second of the next minute.
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
        return std::nullopt;
    return DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

TmxResult ReadTmx(const std::function<size_t(char* buffer, size_t size)>& read, std::string_view sourceLanguage,
                  const std::function<void(const TmxPair&)>& sink)
{
    std::string unavailable;
    const ExpatApi* xml = LoadExpat(SystemExpat(), unavailable);
    if (!xml)
        return {false, 0, unavailable};
    // The encoding given here takes precedence over the one the document declares. The pointer
    // frees the parser on every way out, also when read throws.
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(xml->XML_ParserCreate("UTF-8"),
                                                                         xml->XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    Reading reading;
    reading.xml = xml;
    reading.parser = parser.get();
    reading.sourceLanguage = sourceLanguage;
    reading.sink = &sink;
    xml->XML_SetUserData(parser.get(), &reading);
    xml->XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    xml->XML_SetCharacterDataHandler(parser.get(), OnText);

    constexpr size_t kPiece = 1 << 16;
    bool last = false;
    while (!last) {
        // This is expat's own memory, so read fills it without a further copy. It has to be asked
        // for again before each parse call.
        void* buffer = xml->XML_GetBuffer(parser.get(), int(kPiece));
        if (!buffer)
            throw std::bad_alloc();
        const size_t n = read(static_cast<char*>(buffer), kPiece);
        // The empty piece is still parsed, marked as the last, since only then can expat tell that
        // elements were left open.
        last = n == 0;
        if (xml->XML_ParseBuffer(parser.get(), int(n), last) != XML_STATUS_OK)
            break;
    }
    // Comes before the error checks, because the stop made for the exception also leaves an error
    // code in the parser.
    if (reading.thrown)
        std::rethrow_exception(reading.thrown);
    TmxResult& result = reading.result;
    // A reason set by Fail stays: expat's code would then only say that parsing was aborted.
    if (result.error.empty() && xml->XML_GetErrorCode(parser.get()) != XML_ERROR_NONE) {
        result.line = size_t(xml->XML_GetCurrentLineNumber(parser.get()));
        result.error = std::string("not well-formed XML: ") + xml->XML_ErrorString(xml->XML_GetErrorCode(parser.get()));
    }
    if (result.error.empty() && reading.headerSource.empty()) {
        result.line = size_t(xml->XML_GetCurrentLineNumber(parser.get()));
        result.error = reading.sawRoot ? "not a TMX file: no <header>" : "not a TMX file: empty";
    }
    result.ok = result.error.empty();
    return result;
}

TmxResult ReadTmxFile(const std::string& path, std::string_view sourceLanguage,
                      const std::function<void(const TmxPair&)>& sink)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return {false, 0, std::string("cannot open: ") + std::strerror(errno)};
    int readError = 0;
    TmxResult result = ReadTmx(
        [&](char* buffer, size_t size) {
            const size_t n = std::fread(buffer, 1, size, file.get());
            // fread gives 0 both at the end and on failure, and ReadTmx takes either as the end.
            // The error is kept aside, with EIO when errno says nothing.
            if (n == 0 && std::ferror(file.get()))
                readError = errno ? errno : EIO;
            return n;
        },
        sourceLanguage, sink);
    // Takes precedence over the parser's result, since a file cut short by a read error would
    // otherwise look like malformed XML. The sink may already have had pairs by then.
    if (readError)
        return {false, 0, std::string("cannot read: ") + std::strerror(readError)};
    return result;
}

TmxWriter::TmxWriter(Sink sink, std::string_view sourceLanguage)
    : m_sink(std::move(sink)), m_sourceLanguage(sourceLanguage)
{
    m_buffer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">\n"
               "<tmx version=\"1.4\">\n"
               "  <header creationtool=\"Tekimo\" creationtoolversion=\"" TEKIMO_VERSION
               "\" segtype=\"sentence\" o-tmf=\"Tekimo\" adminlang=\"en\" srclang=\"";
    // The header is left open inside the srclang value, so the language is escaped as an
    // attribute.
    AppendEscaped(m_buffer, m_sourceLanguage, true);
    m_buffer += "\" datatype=\"plaintext\"/>\n  <body>\n";
}

void TmxWriter::Add(const Unit& unit)
{
    // A unit has one time, so both dates carry it, and the reader gets it back from changedate.
    const std::string when = TmxTime(unit.when);
    m_buffer += "    <tu creationdate=\"" + when + "\" changedate=\"" + when + "\">\n";
    // Empty values are left out; the reader then leaves that part of the origin empty, which comes
    // to the same.
    auto prop = [this](const char* type, std::string_view value) {
        if (value.empty())
            return;
        m_buffer += "      <prop type=\"";
        m_buffer += type;
        m_buffer += "\">";
        AppendEscaped(m_buffer, value, false);
        m_buffer += "</prop>\n";
    };
    prop(kModeProp, entrytext::ModeName(unit.mode));
    prop(kFileProp, unit.origin.file);
    prop(kTableProp, unit.origin.table);
    prop(kKeyProp, unit.origin.key);
    auto variant = [this](std::string_view language, std::string_view text) {
        m_buffer += "      <tuv xml:lang=\"";
        AppendEscaped(m_buffer, language, true);
        m_buffer += "\">\n        <seg>";
        AppendEscaped(m_buffer, text, false);
        m_buffer += "</seg>\n      </tuv>\n";
    };
    variant(m_sourceLanguage, unit.original);
    variant(unit.language, unit.target);
    m_buffer += "    </tu>\n";
    Flush(false);
}

void TmxWriter::Finish()
{
    m_buffer += "  </body>\n</tmx>\n";
    Flush(true);
}

void TmxWriter::Flush(bool always)
{
    // Checked after whole units, so a piece can be larger than 65536 bytes and a unit is never
    // split between pieces. Finish forces out whatever is left.
    if (always || m_buffer.size() >= (1 << 16)) {
        m_sink(m_buffer);
        m_buffer.clear();
    }
}

}  // namespace memory
