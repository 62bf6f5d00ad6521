// Reports errors in schema definitions: builds the message of an XMLErrs or
// XMLValid code and hands it to the application's reporter with the
// position of a schema component. A fatal report with exit-on-first-fatal
// set is thrown as the bare code. (Stand-in until the grammar model lands.)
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

    void emitError(const unsigned int toEmit, const XMLCh* const msgDomain, const Locator* const aLocator);
    void emitError(const unsigned int toEmit, const XMLCh* const msgDomain, const Locator* const aLocator,
        const XMLCh* const text1, const XMLCh* const text2 = 0, const XMLCh* const text3 = 0,
        const XMLCh* const text4 = 0);

    static void reinitErrMsgLoader();
    static void reinitValidityMsgLoader();

private:
    bool fExitOnFirstFatal;
    XMLErrorReporter* fErrorReporter;
};

} // namespace tolvar

#endif
