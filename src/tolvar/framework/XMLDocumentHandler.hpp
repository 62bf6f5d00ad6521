// Document content as a scanner finds it, from the reset for a new
// document to its end. Parsers implement it to feed SAX handlers or build
// a DOM tree.
#ifndef TOLVAR_FRAMEWORK_XMLDOCUMENTHANDLER_HPP
#define TOLVAR_FRAMEWORK_XMLDOCUMENTHANDLER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class XMLAttr;
class XMLElementDecl;
class XMLEntityDecl;
template <class TElem>
class RefVectorOf;

class XMLDocumentHandler {
public:
    virtual ~XMLDocumentHandler() {}

    // length units of chars; not terminated.
    virtual void docCharacters(const XMLCh* const chars, const unsigned int length, const bool cdataSection) = 0;
    virtual void docComment(const XMLCh* const comment) = 0;
    // data is empty, never null, for an instruction without data.
    virtual void docPI(const XMLCh* const target, const XMLCh* const data) = 0;
    virtual void endDocument() = 0;
    // prefixName is given only when namespaces are processed.
    virtual void endElement(const XMLElementDecl& elemDecl, const unsigned int uriId, const bool isRoot,
        const XMLCh* const prefixName = 0) = 0;
    virtual void endEntityReference(const XMLEntityDecl& entDecl) = 0;
    virtual void ignorableWhitespace(const XMLCh* const chars, const unsigned int length,
        const bool cdataSection) = 0;
    // Before any other event of a document.
    virtual void resetDocument() = 0;
    virtual void startDocument() = 0;
    // Only the first attrCount entries of attrList belong to this tag; the
    // scanners reuse the vector from tag to tag.
    virtual void startElement(const XMLElementDecl& elemDecl, const unsigned int uriId,
        const XMLCh* const prefixName, const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount,
        const bool isEmpty, const bool isRoot) = 0;
    virtual void startEntityReference(const XMLEntityDecl& entDecl) = 0;
    // The texts as written (empty when absent) and the name of the
    // encoding the reader uses after the declaration.
    virtual void XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr,
        const XMLCh* const standaloneStr, const XMLCh* const actualEncodingStr) = 0;

protected:
    XMLDocumentHandler() {}

private:
    XMLDocumentHandler(const XMLDocumentHandler&) = delete;
    XMLDocumentHandler& operator=(const XMLDocumentHandler&) = delete;
};

} // namespace tolvar

#endif
