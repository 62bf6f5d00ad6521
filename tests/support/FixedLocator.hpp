// A locator that answers whatever position a test sets in it.
#ifndef TOLVAR_TESTS_SUPPORT_FIXEDLOCATOR_HPP
#define TOLVAR_TESTS_SUPPORT_FIXEDLOCATOR_HPP

#include <tolvar/sax/Locator.hpp>

namespace tolvar::test {

// Hands back through the Locator interface the ids and the position last given to the constructor
// or to set(). The id strings are held as bare pointers and not copied, so they must stay alive
// while the locator can still be asked for them. Without arguments both ids are null and the
// position is 0, 0.
class FixedLocator : public Locator {
public:
    FixedLocator(const XMLCh* publicId = 0, const XMLCh* systemId = 0, int line = 0, int column = 0)
        : fPublicId(publicId)
        , fSystemId(systemId)
        , fLine(line)
        , fColumn(column)
    {
    }

    const XMLCh* getPublicId() const override { return fPublicId; }
    const XMLCh* getSystemId() const override { return fSystemId; }
    int getLineNumber() const override { return fLine; }
    int getColumnNumber() const override { return fColumn; }

    void set(const XMLCh* publicId, const XMLCh* systemId, int line, int column)
    {
        fPublicId = publicId;
        fSystemId = systemId;
        fLine = line;
        fColumn = column;
    }

private:
    const XMLCh* fPublicId;
    const XMLCh* fSystemId;
    int fLine;
    int fColumn;
};

} // namespace tolvar::test

#endif
