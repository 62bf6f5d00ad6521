// XMLURL over arbitrary text: a URL, a relative text resolved against it
// (as an object and as text), each rebuilt and parsed again to the same
// components and the same text, and compared with its copies. Input: the
// two texts separated by a line feed, one unit per byte. Nothing is opened.
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLURL.hpp>

#include "support/FuzzSupport.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

// The components; the port counts only with a host, since a text has no
// place for it without one ("http://:8/x" keeps port 8 and shows none).
std::string parts(const XMLURL& url)
{
    return std::to_string(url.getProtocol()) + " | " + show(url.getUser()) + " | " + show(url.getPassword()) + " | "
        + show(url.getHost()) + " | " + (url.getHost() ? std::to_string(url.getPortNum()) : std::string()) + " | "
        + show(url.getPath()) + " | " + show(url.getQuery()) + " | " + show(url.getFragment());
}

void checkReadsBack(const XMLURL& url, const char* what)
{
    const std::u16string text = units(url.getFullText());
    std::vector<XMLCh> again(text.begin(), text.end());
    again.push_back(0);
    try {
        const XMLURL parsed(again.data());
        check(parts(parsed) == parts(url), what, show(text) + " reads back as " + parts(parsed) + ", not " + parts(url));
        check(units(parsed.getFullText()) == text, what, show(text) + " rebuilds as " + show(parsed.getFullText()));
        check(parsed == url, "a URL equals its text read back", show(text));
    } catch (const XMLException& e) {
        fail(what, show(text) + " is refused: " + show(e.getMessage()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    std::size_t split = 0;
    while (split < size && data[split] != '\n')
        ++split;
    const Text first = widen(data, split);
    const Text second = split < size ? widen(data + split + 1, size - split - 1) : widen(data, 0);

    std::unique_ptr<XMLURL> base;
    try {
        base.reset(new XMLURL(first.data()));
    } catch (const XMLException&) {
    }
    if (base) {
        checkReadsBack(*base, "a parsed URL reads back");
        XMLURL copy(*base);
        check(copy == *base && copy.isRelative() == base->isRelative(), "a copy equals its source");
        XMLURL assigned;
        assigned = *base;
        check(units(assigned.getFullText()) == units(base->getFullText()), "an assignment copies the text");
    }

    std::unique_ptr<XMLURL> fromObject;
    if (base) {
        try {
            fromObject.reset(new XMLURL(*base, second.data()));
            checkReadsBack(*fromObject, "a URL resolved against a URL reads back");
        } catch (const XMLException&) {
        }
    }
    try {
        const XMLURL fromText(first.data(), second.data());
        checkReadsBack(fromText, "a URL resolved against a text reads back");
        // Against a base that is itself absolute both forms agree.
        if (fromObject && !base->isRelative())
            check(fromText == *fromObject, "resolving against a text and a URL agree", show(fromText.getFullText()));
    } catch (const XMLException&) {
    }
    return 0;
}
