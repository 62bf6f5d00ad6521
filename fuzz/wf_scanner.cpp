// The well-formedness scanner over arbitrary documents. The first byte
// picks the scan (bit 0 namespaces, bit 1 on after fatal errors, bit 2 in
// steps through scanFirst and scanNext); the rest is the document.
// Properties: the scan ends without any exception reaching the caller;
// every end of an element closes the innermost element started and not yet
// ended, under its own name (an end tag of another name ends it without an
// event, after error 202); no tag reports more attributes than the vector
// holds; the document ends at most once, after everything else.
// fuzz-dictionary: wf_scanner.dict
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/StringPool.hpp>

#include "support/FuzzSupport.hpp"

#include <cstdint>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

class BalanceChecker : public XMLDocumentHandler, public XMLErrorReporter {
public:
    void error(const unsigned int code, const XMLCh* const, const ErrTypes, const XMLCh* const text,
        const XMLCh* const, const XMLCh* const, const int, const int) override
    {
        check(text != 0, "a report has a text");
        if (code == 202) {
            check(!fOpen.empty(), "an end tag of another name had an element to end");
            fOpen.pop_back();
        }
    }
    void resetErrors() override { }

    void docCharacters(const XMLCh* const chars, const unsigned int length, const bool) override
    {
        checkOpen();
        check(chars[length] == 0, "characters end where said");
    }
    void docComment(const XMLCh* const) override { checkOpen(); }
    void docPI(const XMLCh* const, const XMLCh* const data) override
    {
        checkOpen();
        check(data != 0, "data of an instruction");
    }
    void endDocument() override
    {
        checkOpen();
        fEnded = true;
    }
    void endElement(
        const XMLElementDecl& decl, const unsigned int, const bool isRoot, const XMLCh* const) override
    {
        checkOpen();
        check(!fOpen.empty(), "an end has its start");
        check(fOpen.back() == units(decl.getFullName()), "an end closes the innermost element",
            show(fOpen.back()) + " " + show(decl.getFullName()));
        fOpen.pop_back();
        check(isRoot == fOpen.empty(), "the root ends last");
    }
    void endEntityReference(const XMLEntityDecl&) override { fail("no entity is expanded"); }
    void ignorableWhitespace(const XMLCh* const, const unsigned int, const bool) override { checkOpen(); }
    void resetDocument() override
    {
        fOpen.clear();
        fEnded = false;
    }
    void startDocument() override { }
    void startElement(const XMLElementDecl& decl, const unsigned int, const XMLCh* const,
        const RefVectorOf<XMLAttr>& attrs, const unsigned int count, const bool isEmpty, const bool) override
    {
        checkOpen();
        check(count <= attrs.size(), "the count fits the vector");
        for (unsigned int index = 0; index < count; ++index)
            check(attrs.elementAt(index)->getValue() != 0, "every attribute has a value");
        if (!isEmpty)
            fOpen.push_back(units(decl.getFullName()));
    }
    void startEntityReference(const XMLEntityDecl&) override { fail("no entity is expanded"); }
    void XMLDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        checkOpen();
    }

private:
    void checkOpen() const { check(!fEnded, "nothing after the end of the document"); }

    std::vector<std::u16string> fOpen;
    bool fEnded = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    if (!size)
        return 0;
    const std::uint8_t mode = data[0];
    MemBufInputSource src(data + 1, static_cast<unsigned int>(size - 1), "fuzz");

    XMLStringPool pool(109);
    BalanceChecker checker;
    WFXMLScanner scanner(&checker, 0, 0, &checker, 0);
    scanner.setURIStringPool(&pool);
    scanner.setDoNamespaces((mode & 1) != 0);
    scanner.setExitOnFirstFatal((mode & 2) == 0);
    if (mode & 4) {
        XMLPScanToken token;
        if (scanner.scanFirst(src, token)) {
            while (scanner.scanNext(token)) { }
        }
    } else {
        scanner.scanDocument(src);
    }
    return 0;
}
