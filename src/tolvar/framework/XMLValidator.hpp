// Base of the validators: the operations a scanner calls to validate a
// document against a grammar, and the reporting of validity errors, which
// shares the attached scanner's reader manager, error count and exit
// settings.
#ifndef TOLVAR_FRAMEWORK_XMLVALIDATOR_HPP
#define TOLVAR_FRAMEWORK_XMLVALIDATOR_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMLValid.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class Grammar;
class QName;
class ReaderMgr;
class XMLAttDef;
class XMLAttr;
class XMLBufferMgr;
class XMLElementDecl;
class XMLErrorReporter;
class XMLScanner;

class XMLValidator : public XMemory {
public:
    virtual ~XMLValidator();

    // -1 when the children fit the element's content model, otherwise the
    // index of the first child that does not.
    virtual int checkContent(XMLElementDecl* const elemDecl, QName** const children,
        const unsigned int childCount) = 0;
    virtual void faultInAttr(XMLAttr& toFill, const XMLAttDef& attDef) const = 0;
    virtual void preContentValidation(const bool reuseGrammar, const bool validateDefAttr = false) = 0;
    virtual void postParseValidation() = 0;
    virtual void reset() = 0;
    virtual bool requiresNamespaces() const = 0;
    virtual void validateAttrValue(const XMLAttDef* const attDef, const XMLCh* const attrValue,
        const bool preValidation = false, const XMLElementDecl* const elemDecl = 0) = 0;
    virtual void validateElement(const XMLElementDecl* const elemDef) = 0;
    virtual Grammar* getGrammar() const = 0;
    virtual void setGrammar(Grammar* const aGrammar) = 0;
    virtual bool handlesDTD() const = 0;
    virtual bool handlesSchema() const = 0;

    // Attaches the validator to a scanner (XMLScanner::initValidator).
    void setScannerInfo(XMLScanner* const owningScanner, ReaderMgr* const readerMgr, XMLBufferMgr* const bufMgr);
    void setErrorReporter(XMLErrorReporter* const errorReporter) { fErrorReporter = errorReporter; }

    // Report a validity error; the first one that is fatal, or an error
    // while validation-constraint-fatal is set, ends the parse when the
    // scanner exits on the first fatal error (the code is thrown).
    void emitError(const XMLValid::Codes toEmit);
    void emitError(const XMLValid::Codes toEmit, const XMLCh* const text1, const XMLCh* const text2 = 0,
        const XMLCh* const text3 = 0, const XMLCh* const text4 = 0);
    void emitError(const XMLValid::Codes toEmit, const char* const text1, const char* const text2 = 0,
        const char* const text3 = 0, const char* const text4 = 0);

    // Cleanup functions of the validity domain's loader and its mutex.
    static void reinitMsgLoader();
    static void reinitMsgMutex();

protected:
    XMLValidator(XMLErrorReporter* const errReporter = 0);

    // XMLValid 14 for each name of a NOTATION attribute's enumeration
    // (split at single spaces) that the grammar does not declare.
    void checkNotationNames(Grammar& grammar, const XMLAttDef& attDef);

    XMLBufferMgr* getBufferMgr() const { return fBufferPool; }
    XMLErrorReporter* getErrorReporter() const { return fErrorReporter; }
    ReaderMgr* getReaderMgr() const { return fReaderMgr; }
    XMLScanner* getScanner() const { return fScanner; }

private:
    XMLValidator(const XMLValidator&) = delete;
    XMLValidator& operator=(const XMLValidator&) = delete;

    // Counts the error and tells whether a report is wanted.
    bool countAndCheck(const XMLValid::Codes toEmit);
    void exitIfFatal(const XMLValid::Codes toEmit);

    XMLBufferMgr* fBufferPool;
    XMLErrorReporter* fErrorReporter;
    ReaderMgr* fReaderMgr;
    XMLScanner* fScanner;
};

} // namespace tolvar

#endif
