// What a SAX 2 application receives beyond the content: comments, CDATA
// section boundaries, the document type declaration and entity boundaries.
#ifndef TOLVAR_SAX_LEXICALHANDLER_HPP
#define TOLVAR_SAX_LEXICALHANDLER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class LexicalHandler {
public:
    virtual ~LexicalHandler() { }

    virtual void comment(const XMLCh* const chars, const unsigned int length) = 0;
    virtual void endCDATA() = 0;
    virtual void endDTD() = 0;
    virtual void endEntity(const XMLCh* const name) = 0;
    virtual void startCDATA() = 0;
    virtual void startDTD(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) = 0;
    virtual void startEntity(const XMLCh* const name) = 0;

protected:
    LexicalHandler() { }

private:
    LexicalHandler(const LexicalHandler&) = delete;
    LexicalHandler& operator=(const LexicalHandler&) = delete;
};

} // namespace tolvar

#endif
