/*
 * Stores event records in order and builds the pieces they are made of. quoted and name share one
 * escaper that leaves only printable ASCII. optional and flag bring their own leading space and
 * give an empty string when there is nothing to show, so callers can join them without separators.
 * Filtering relies on the operation's name being the first word of a record.
 */
#include "support/EventLog.hpp"

#include <algorithm>
#include <cstdio>

namespace tolvar::test {

std::vector<std::string> EventLog::only(const std::vector<std::string>& operations) const
{
    std::vector<std::string> kept;
    for (const std::string& entry : fRecords) {
        // Without a space find gives npos and the whole entry is taken, so a record without
        // arguments matches too. The comparison is on the whole word, not a prefix.
        const std::string op = entry.substr(0, entry.find(' '));
        if (std::find(operations.begin(), operations.end(), op) != operations.end())
            kept.push_back(entry);
    }
    return kept;
}

namespace record {

namespace {

void appendEscaped(std::string& out, const XMLCh* text, std::size_t length, bool quoteMark)
{
    for (std::size_t i = 0; i < length; ++i) {
        const XMLCh c = text[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += quoteMark ? "\\\"" : "\"";
            break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out.push_back(static_cast<char>(c));
            } else {
                // Six characters and the terminator fit for a 16-bit unit. A surrogate pair
                // appears as two escapes.
                char buf[8];
                std::snprintf(buf, sizeof(buf), "\\u%04X", static_cast<unsigned>(c));
                out += buf;
            }
        }
    }
}

// Needs a non-null, zero-terminated text; the callers test for null first.
std::size_t unitCount(const XMLCh* text)
{
    std::size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

} // namespace

std::string quoted(const XMLCh* text)
{
    // A null has no quotes, so it differs from the text "null".
    return text ? quoted(text, unitCount(text)) : "null";
}

std::string quoted(const XMLCh* text, std::size_t length)
{
    if (!text)
        return "null";
    std::string out = "\"";
    appendEscaped(out, text, length, true);
    out += '"';
    return out;
}

std::string name(const XMLCh* text)
{
    if (!text)
        return "null";
    std::string out;
    // Quote marks stay bare here, since no quotes surround the name.
    appendEscaped(out, text, unitCount(text), false);
    return out;
}

std::string optional(const char* key, const XMLCh* text)
{
    // An empty text still gives key="", so it can be told from null.
    return text ? std::string(" ") + key + "=" + quoted(text) : std::string();
}

std::string flag(const char* word, bool set)
{
    return set ? std::string(" ") + word : std::string();
}

std::string attTypeName(int type)
{
    // Indexed by the enumerator's value: keep the order, and change the bound below together with
    // the number of entries.
    static const char* const names[] = { "CDATA", "ID", "IDREF", "IDREFS", "ENTITY", "ENTITIES", "NMTOKEN",
        "NMTOKENS", "NOTATION", "Enumeration", "SimpleType", "AnyNamespace", "OtherNamespace", "NamespaceList" };
    // Values outside the table stay visible: 14 gives "type14" and -1 gives "type-1".
    return type >= 0 && type < 14 ? names[type] : "type" + std::to_string(type);
}

std::string defAttTypeName(int type)
{
    static const char* const names[] = { "Default", "Fixed", "Required", "RequiredAndFixed", "Implied",
        "ProcessSkip", "ProcessLax", "ProcessStrict", "Prohibited" };
    // The same scheme with nine entries, so 9 gives "default9".
    return type >= 0 && type < 9 ? names[type] : "default" + std::to_string(type);
}

} // namespace record

} // namespace tolvar::test
