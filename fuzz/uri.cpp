// XMLUri over arbitrary text: a base, a reference resolved against it, and
// a component set on a copy, each rebuilt and parsed again to the same
// components and the same text; the validity test answers as parsing does.
// Input: base, reference and setter lines separated by line feeds, one unit
// per byte; the setter line's first byte picks the component.
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLUri.hpp>

#include "support/FuzzSupport.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

// The components, a null path being an empty one.
std::string parts(const XMLUri& uri)
{
    const XMLCh* const path = uri.getPath();
    return show(uri.getScheme()) + " | " + show(uri.getUserInfo()) + " | " + show(uri.getHost()) + " | "
        + std::to_string(uri.getPort()) + " | " + (path ? show(path) : std::string()) + " | "
        + show(uri.getQueryString()) + " | " + show(uri.getFragment());
}

// Two states only the setters reach have no text that reads back: a host
// before a path that does not start at the root (setPath("a") on
// "http://h"), and a one-letter scheme (setScheme("c")), which the parser
// takes for a drive letter.
bool representable(const XMLUri& uri)
{
    const XMLCh* const path = uri.getPath();
    const XMLCh* const scheme = uri.getScheme();
    return (!uri.getHost() || !path || !path[0] || path[0] == '/') && (!scheme || (scheme[0] && scheme[1]));
}

void checkReadsBack(const XMLUri& uri, const char* what)
{
    if (!representable(uri))
        return;
    const std::u16string text = units(uri.getFullText());
    // Without a scheme a text stands only against a base.
    if (!uri.getScheme() && (text.empty() || text[0] != u'#'))
        return;
    std::vector<XMLCh> again(text.begin(), text.end());
    again.push_back(0);
    try {
        const XMLUri parsed(again.data());
        check(parts(parsed) == parts(uri), what, show(text) + " reads back as " + parts(parsed) + ", not " + parts(uri));
        check(units(parsed.getFullText()) == text, what, show(text) + " rebuilds as " + show(parsed.getFullText()));
    } catch (const XMLException& e) {
        fail(what, show(text) + " is refused: " + show(e.getMessage()));
    }
}

void setComponent(XMLUri& uri, const Text& line)
{
    const XMLCh* const value = line.size() > 1 ? line.data() + 1 : 0;
    switch (line[0] % 8) {
    case 0:
        uri.setScheme(value);
        break;
    case 1:
        uri.setUserInfo(value);
        break;
    case 2:
        uri.setHost(value);
        break;
    case 3:
        uri.setPort(value ? static_cast<int>(line.size()) * 1000 - 2000 : -1);
        break;
    case 4:
        uri.setPath(value);
        break;
    case 5:
        uri.setQueryString(value);
        break;
    case 6:
        uri.setFragment(value);
        break;
    default:
        uri.setPath(0);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    const std::vector<Text> input = lines(data, size, 3, false);

    std::unique_ptr<XMLUri> base;
    try {
        base.reset(new XMLUri(input[0].data()));
    } catch (const XMLException&) {
    }
    check(XMLUri::isValidURI(0, input[0].data()) == (base != 0), "the validity test answers as parsing does");
    if (base) {
        checkReadsBack(*base, "a parsed URI reads back");
        const XMLUri copy(*base);
        check(units(copy.getFullText()) == units(base->getFullText()), "a copy rebuilds the same text");
    }

    if (input.size() > 1) {
        bool parsed = true;
        try {
            const XMLUri resolved(base.get(), input[1].data());
            checkReadsBack(resolved, "a resolved URI reads back");
        } catch (const XMLException&) {
            parsed = false;
        }
        check(XMLUri::isValidURI(base.get(), input[1].data()) == parsed,
            "the validity test against a base answers as resolving does");
    }

    if (base && input.size() > 2 && input[2].size() > 1) {
        XMLUri changed(*base);
        try {
            setComponent(changed, input[2]);
        } catch (const XMLException&) {
        }
        // A failed setter leaves the URI usable.
        checkReadsBack(changed, "a URI with a component set reads back");
        XMLUri assigned(*base);
        assigned = changed;
        check(units(assigned.getFullText()) == units(changed.getFullText()), "an assigned URI rebuilds the same text");
    }
    return 0;
}
