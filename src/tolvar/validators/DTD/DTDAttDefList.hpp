// The attribute-definition list of one DTD element declaration: walks and
// searches the declaration's table of definitions, which it does not own.
// DTD attributes are found by their full name alone; the namespace given
// to findAttDef is not read.
#ifndef TOLVAR_VALIDATORS_DTD_DTDATTDEFLIST_HPP
#define TOLVAR_VALIDATORS_DTD_DTDATTDEFLIST_HPP

#include <tolvar/framework/XMLAttDefList.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/validators/DTD/DTDAttDef.hpp>

namespace tolvar {

class DTDAttDefList : public XMLAttDefList {
public:
    explicit DTDAttDefList(RefHashTableOf<DTDAttDef>* const listToUse);
    ~DTDAttDefList() override;

    bool hasMoreElements() const override;
    bool isEmpty() const override;
    XMLAttDef* findAttDef(const unsigned int uriID, const XMLCh* const attName) override;
    const XMLAttDef* findAttDef(const unsigned int uriID, const XMLCh* const attName) const override;
    XMLAttDef* findAttDef(const XMLCh* const attURI, const XMLCh* const attName) override;
    const XMLAttDef* findAttDef(const XMLCh* const attURI, const XMLCh* const attName) const override;
    XMLAttDef& nextElement() override;
    void Reset() override;

private:
    RefHashTableOfEnumerator<DTDAttDef> fEnum;
    RefHashTableOf<DTDAttDef>* fList;
};

} // namespace tolvar

#endif
