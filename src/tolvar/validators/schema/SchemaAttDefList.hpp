// The attribute-declaration list of a complex type: walks and searches
// the type's table of declarations, keyed by local name and URI id, which
// it does not own. Lookups by URI text are refused: the table knows URI
// ids only.
#ifndef TOLVAR_VALIDATORS_SCHEMA_SCHEMAATTDEFLIST_HPP
#define TOLVAR_VALIDATORS_SCHEMA_SCHEMAATTDEFLIST_HPP

#include <tolvar/framework/XMLAttDefList.hpp>
#include <tolvar/util/RefHash2KeysTableOf.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>

namespace tolvar {

class SchemaAttDefList : public XMLAttDefList {
public:
    explicit SchemaAttDefList(RefHash2KeysTableOf<SchemaAttDef>* const listToUse);
    ~SchemaAttDefList() override;

    bool hasMoreElements() const override;
    bool isEmpty() const override;
    // The declaration of the local part of qName (after its first colon)
    // in the namespace, or null.
    XMLAttDef* findAttDef(const unsigned int uriID, const XMLCh* const qName) override;
    const XMLAttDef* findAttDef(const unsigned int uriID, const XMLCh* const qName) const override;
    // RuntimeException: the table has no URI texts.
    XMLAttDef* findAttDef(const XMLCh* const attURI, const XMLCh* const qName) override;
    const XMLAttDef* findAttDef(const XMLCh* const attURI, const XMLCh* const qName) const override;
    XMLAttDef& nextElement() override;
    void Reset() override;

private:
    RefHash2KeysTableOfEnumerator<SchemaAttDef> fEnum;
    RefHash2KeysTableOf<SchemaAttDef>* fList;
};

} // namespace tolvar

#endif
