// The SAX 2 attributes over the first entries of an attribute vector,
// normally the scanner's, without copying them; the scanner turns URI ids
// into URIs. It owns the vector only when told to.
#ifndef TOLVAR_INTERNAL_VECATTRIBUTESIMPL_HPP
#define TOLVAR_INTERNAL_VECATTRIBUTESIMPL_HPP

#include <tolvar/sax/Attributes.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLAttr;
class XMLScanner;

class VecAttributesImpl : public XMemory, public Attributes {
public:
    VecAttributesImpl();
    ~VecAttributesImpl() override;

    unsigned int getLength() const override { return fCount; }
    const XMLCh* getURI(const unsigned int index) const override;
    const XMLCh* getLocalName(const unsigned int index) const override;
    const XMLCh* getQName(const unsigned int index) const override;
    const XMLCh* getType(const unsigned int index) const override;
    const XMLCh* getType(const XMLCh* const uri, const XMLCh* const localPart) const override;
    const XMLCh* getType(const XMLCh* const qName) const override;
    const XMLCh* getValue(const unsigned int index) const override;
    const XMLCh* getValue(const XMLCh* const uri, const XMLCh* const localPart) const override;
    const XMLCh* getValue(const XMLCh* const qName) const override;
    int getIndex(const XMLCh* const uri, const XMLCh* const localPart) const override;
    int getIndex(const XMLCh* const qName) const override;

    // The first count entries of the vector; a vector adopted before goes.
    void setVector(const RefVectorOf<XMLAttr>* const srcVec, const unsigned int count,
        const XMLScanner* const scanner, const bool adopt = false);

private:
    VecAttributesImpl(const VecAttributesImpl&) = delete;
    VecAttributesImpl& operator=(const VecAttributesImpl&) = delete;

    bool fAdopt;
    unsigned int fCount;
    const RefVectorOf<XMLAttr>* fVector;
    const XMLScanner* fScanner;
};

} // namespace tolvar

#endif
