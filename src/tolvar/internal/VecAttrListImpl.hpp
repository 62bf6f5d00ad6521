// The SAX 1 attribute list over the first entries of an attribute vector,
// normally the scanner's, without copying them. It owns the vector only
// when told to.
#ifndef TOLVAR_INTERNAL_VECATTRLISTIMPL_HPP
#define TOLVAR_INTERNAL_VECATTRLISTIMPL_HPP

#include <tolvar/sax/AttributeList.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLAttr;

class VecAttrListImpl : public XMemory, public AttributeList {
public:
    VecAttrListImpl();
    ~VecAttrListImpl() override;

    unsigned int getLength() const override { return fCount; }
    const XMLCh* getName(const unsigned int index) const override;
    const XMLCh* getType(const unsigned int index) const override;
    const XMLCh* getType(const XMLCh* const name) const override;
    const XMLCh* getValue(const unsigned int index) const override;
    const XMLCh* getValue(const XMLCh* const name) const override;
    const XMLCh* getValue(const char* const name) const override;

    // The first count entries of the vector; a vector adopted before goes.
    void setVector(
        const RefVectorOf<XMLAttr>* const srcVec, const unsigned int count, const bool adopt = false);

private:
    VecAttrListImpl(const VecAttrListImpl&) = delete;
    VecAttrListImpl& operator=(const VecAttrListImpl&) = delete;

    // The first entry of that qualified name, or null.
    const XMLAttr* findByName(const XMLCh* const name) const;

    bool fAdopt;
    unsigned int fCount;
    const RefVectorOf<XMLAttr>* fVector;
};

} // namespace tolvar

#endif
