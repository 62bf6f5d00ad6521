// Reports errors in schema definitions, found while schema documents are
// compiled or in the grammar checks before an instance's content: builds
// the message of an XMLErrs or XMLValid code and hands it to the
// application's reporter with the position of a schema component. A fatal
// report with exit-on-first-fatal set is thrown as the bare code.
#ifndef TOLVAR_VALIDATORS_SCHEMA_XSDERRORREPORTER_HPP
#define TOLVAR_VALIDATORS_SCHEMA_XSDERRORREPORTER_HPP

#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class Locator;

class XSDErrorReporter : public XMemory {
public:
    XSDErrorReporter(XMLErrorReporter* const errorReporter = 0);
    virtual ~XSDErrorReporter();

    XSDErrorReporter(const XSDErrorReporter&) = delete;
    XSDErrorReporter& operator=(const XSDErrorReporter&) = delete;

    bool getExitOnFirstFatal() const { return fExitOnFirstFatal; }
    XMLErrorReporter* getErrorReporter() const { return fErrorReporter; }
    void setExitOnFirstFatal(const bool newValue) { fExitOnFirstFatal = newValue; }
    void setErrorReporter(XMLErrorReporter* const errorReporter) { fErrorReporter = errorReporter; }

    // The code is an XMLValid code when msgDomain is the validity domain's
    // text, else an XMLErrs code. The locator may be null (no position).
    void emitError(const unsigned int toEmit, const XMLCh* const msgDomain, const Locator* const aLocator);
    // The same with "{0}" to "{3}" replaced by the texts.
    void emitError(const unsigned int toEmit, const XMLCh* const msgDomain, const Locator* const aLocator,
        const XMLCh* const text1, const XMLCh* const text2 = 0, const XMLCh* const text3 = 0,
        const XMLCh* const text4 = 0);

    // The cleanup functions of the two process-wide message loaders.
    static void reinitErrMsgLoader();
    static void reinitValidityMsgLoader();

private:
    void deliver(const unsigned int toEmit, const XMLCh* const msgDomain, const Locator* const aLocator,
        const XMLErrorReporter::ErrTypes type, const XMLCh* const text);
    void exitIfFatal(const unsigned int toEmit, const XMLErrorReporter::ErrTypes type) const;

    bool fExitOnFirstFatal;
    XMLErrorReporter* fErrorReporter;
};

} // namespace tolvar

#endif
