// The range factory of a document.
#ifndef TOLVAR_DOM_DOMDOCUMENTRANGE_HPP
#define TOLVAR_DOM_DOMDOCUMENTRANGE_HPP

namespace tolvar {

// Lets code create ranges without depending on the full document type; copying is left to derived
// classes and assignment is deleted.
class DOMRange;

class DOMDocumentRange {
public:
    virtual ~DOMDocumentRange() {}

    virtual DOMRange* createRange() = 0;

protected:
    DOMDocumentRange() {}
    DOMDocumentRange(const DOMDocumentRange&) {}

private:
    DOMDocumentRange& operator=(const DOMDocumentRange&) = delete;
};

} // namespace tolvar

#endif
