// The DOM save interface: serializes a node and its subtree as XML text to
// a format target or into a string. Released by the application.
#ifndef TOLVAR_DOM_DOMWRITER_HPP
#define TOLVAR_DOM_DOMWRITER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMNode;
class XMLFormatTarget;

class DOMWriter {
public:
    virtual ~DOMWriter() {}

    virtual bool writeNode(XMLFormatTarget* const destination, const DOMNode& nodeToWrite) = 0;
    // A new string that the caller frees.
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
