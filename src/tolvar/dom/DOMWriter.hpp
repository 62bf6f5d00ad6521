// The DOM save interface: serializes a node and its subtree as XML text to
// a format target or into a string, with named features, an output
// encoding, a new-line sequence, a filter and an error handler. Released
// by the application.
#ifndef TOLVAR_DOM_DOMWRITER_HPP
#define TOLVAR_DOM_DOMWRITER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMErrorHandler;
class DOMNode;
class DOMWriterFilter;
class XMLFormatTarget;

class DOMWriter {
public:
    virtual ~DOMWriter() {}

    // Whether the feature may take the state; false for an unknown name.
    virtual bool canSetFeature(const XMLCh* const featName, bool state) const = 0;
    // DOMException NOT_FOUND_ERR for an unknown name, NOT_SUPPORTED_ERR for
    // a state the feature cannot take.
    virtual void setFeature(const XMLCh* const featName, bool state) = 0;
    virtual bool getFeature(const XMLCh* const featName) const = 0;

    // The writer keeps copies; null clears the setting.
    virtual void setEncoding(const XMLCh* const encoding) = 0;
    virtual void setNewLine(const XMLCh* const newLine) = 0;
    // Neither is owned.
    virtual void setErrorHandler(DOMErrorHandler* errorHandler) = 0;
    virtual void setFilter(DOMWriterFilter* filter) = 0;

    virtual const XMLCh* getEncoding() const = 0;
    virtual const XMLCh* getNewLine() const = 0;
    virtual DOMErrorHandler* getErrorHandler() const = 0;
    virtual DOMWriterFilter* getFilter() const = 0;

    // True when the node was written without an error.
    virtual bool writeNode(XMLFormatTarget* const destination, const DOMNode& nodeToWrite) = 0;
    // A new string that the caller frees with delete[], or null on failure.
    virtual XMLCh* writeToString(const DOMNode& nodeToWrite) = 0;
    virtual void release() = 0;

protected:
    DOMWriter() {}

private:
    DOMWriter(const DOMWriter&) = delete;
    DOMWriter& operator=(const DOMWriter&) = delete;
};

} // namespace tolvar

#endif
