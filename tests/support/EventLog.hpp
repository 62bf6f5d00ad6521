// The events that the recording handlers receive, one compact text each, in
// the order they came, so a test compares a whole document's events with a
// table. Several handlers can share one log to show their relative order.
//
// Each record is the operation's name followed by its arguments:
//   names as written, or null          docPI target "data"
//   texts quoted, with \" \\ \n \r \t and \uXXXX escapes, or null
//   numbers as key=value               endElement a uri=3 root
//   flags as a word, only when set     docCharacters cdata "x"
//   ids only when not null             doctypeDecl root system="a.dtd"
// The handlers' headers give each operation's form.
#ifndef TOLVAR_TESTS_SUPPORT_EVENTLOG_HPP
#define TOLVAR_TESTS_SUPPORT_EVENTLOG_HPP

#include <tolvar/util/TolvarDefs.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace tolvar::test {

class EventLog {
public:
    void add(std::string record) { fRecords.push_back(std::move(record)); }
    const std::vector<std::string>& records() const { return fRecords; }
    // The records of the operations whose names are listed, in order.
    std::vector<std::string> only(const std::vector<std::string>& operations) const;
    std::size_t size() const { return fRecords.size(); }
    bool empty() const { return fRecords.empty(); }
    void clear() { fRecords.clear(); }

private:
    std::vector<std::string> fRecords;
};

namespace record {

// "text" with escapes, or null.
std::string quoted(const XMLCh* text);
// The first length units, quoted.
std::string quoted(const XMLCh* text, std::size_t length);
// The text itself with the same escapes but no quotes, or null.
std::string name(const XMLCh* text);
// " key=\"text\"" when text is not null, else nothing.
std::string optional(const char* key, const XMLCh* text);
// " word" when flag is set, else nothing.
std::string flag(const char* word, bool set);

// The enumerator names of XMLAttDef::AttTypes and DefAttTypes (CDATA,
// SimpleType, NamespaceList; Default, Implied, ProcessLax), or the number.
std::string attTypeName(int type);
std::string defAttTypeName(int type);

} // namespace record

} // namespace tolvar::test

#endif
