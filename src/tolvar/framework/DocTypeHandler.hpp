// Document type declarations as the DTD scanner reads them: declarations of
// elements, attribute lists, entities and notations, the subsets around
// them, and the comments, instructions and white space between.
#ifndef TOLVAR_FRAMEWORK_DOCTYPEHANDLER_HPP
#define TOLVAR_FRAMEWORK_DOCTYPEHANDLER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DTDAttDef;
class DTDElementDecl;
class DTDEntityDecl;
class XMLNotationDecl;

class DocTypeHandler {
public:
    virtual ~DocTypeHandler() {}

    virtual void attDef(const DTDElementDecl& elemDecl, const DTDAttDef& attDef, const bool ignoring) = 0;
    virtual void doctypeComment(const XMLCh* const comment) = 0;
    // The ids are null when absent.
    virtual void doctypeDecl(const DTDElementDecl& elemDecl, const XMLCh* const publicId,
        const XMLCh* const systemId, const bool hasIntSubset, const bool hasExtSubset = false) = 0;
    virtual void doctypePI(const XMLCh* const target, const XMLCh* const data) = 0;
    virtual void doctypeWhitespace(const XMLCh* const chars, const unsigned int length) = 0;
    // isIgnored: a repeated declaration.
    virtual void elementDecl(const DTDElementDecl& decl, const bool isIgnored) = 0;
    virtual void endAttList(const DTDElementDecl& elemDecl) = 0;
    virtual void endIntSubset() = 0;
    virtual void endExtSubset() = 0;
    virtual void entityDecl(const DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnored) = 0;
    // A scanner begins to read a document type declaration.
    virtual void resetDocType() = 0;
    virtual void notationDecl(const XMLNotationDecl& notDecl, const bool isIgnored) = 0;
    virtual void startAttList(const DTDElementDecl& elemDecl) = 0;
    virtual void startIntSubset() = 0;
    virtual void startExtSubset() = 0;
    // The texts as written, each empty when absent.
    virtual void TextDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr) = 0;

protected:
    DocTypeHandler() {}

private:
    DocTypeHandler(const DocTypeHandler&) = delete;
    DocTypeHandler& operator=(const DocTypeHandler&) = delete;
};

} // namespace tolvar

#endif
