// A SAX 1 parser as an application drives it: its handlers and parse.
#ifndef TOLVAR_SAX_PARSER_HPP
#define TOLVAR_SAX_PARSER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DTDHandler;
class DocumentHandler;
class EntityResolver;
class ErrorHandler;
class InputSource;

// An interface only: the protected constructor limits creation to derived classes, and the virtual
// destructor lets a parser be deleted through this type.
class Parser {
public:
    virtual ~Parser() { }

    virtual void setEntityResolver(EntityResolver* const resolver) = 0;
    virtual void setDTDHandler(DTDHandler* const handler) = 0;
    virtual void setDocumentHandler(DocumentHandler* const handler) = 0;
    virtual void setErrorHandler(ErrorHandler* const handler) = 0;
    virtual void parse(const InputSource& source) = 0;
    // Passing a literal 0 is ambiguous between this form and the char one; a typed pointer picks
    // the overload.
    virtual void parse(const XMLCh* const systemId) = 0;
    virtual void parse(const char* const systemId) = 0;

protected:
    Parser() { }

private:
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
};

} // namespace tolvar

#endif
