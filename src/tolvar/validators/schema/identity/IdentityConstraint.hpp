// An identity constraint (unique, key or keyref) that an element
// declaration holds: its kind, its names, its selector and its fields. The
// schema traversal builds it; validation only reads it, but for the fields'
// may-match flags.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IDENTITYCONSTRAINT_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_IDENTITYCONSTRAINT_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/validators/schema/identity/IC_Field.hpp>

namespace tolvar {

class IC_Selector;

class IdentityConstraint : public XMemory {
public:
    enum ICType { ICType_UNIQUE = 0, ICType_KEY = 1, ICType_KEYREF = 2, ICType_UNKNOWN };

    virtual ~IdentityConstraint();

    virtual short getType() const = 0;

    // The same kind, equal names (null and empty alike), equal selectors
    // and pairwise equal fields; the element names do not count.
    bool operator==(const IdentityConstraint& other) const;
    bool operator!=(const IdentityConstraint& other) const { return !operator==(other); }

    // The constraint's name attribute.
    const XMLCh* getIdentityConstraintName() const { return fIdentityConstraintName; }
    // The local name of the element declaration that holds it.
    const XMLCh* getElementName() const { return fElemName; }
    IC_Selector* getSelector() const { return fSelector; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    // Takes the selector over and deletes the one held before.
    void setSelector(IC_Selector* const selector);
    // Takes the field over.
    void addField(IC_Field* const field);
    unsigned int getFieldCount() const { return fFields ? fFields->size() : 0; }
    IC_Field* getFieldAt(const unsigned int index) const { return fFields->elementAt(index); }

    IdentityConstraint(const IdentityConstraint&) = delete;
    IdentityConstraint& operator=(const IdentityConstraint&) = delete;

protected:
    // Both names are copied.
    IdentityConstraint(const XMLCh* const identityConstraintName, const XMLCh* const elemName,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

private:
    void cleanUp();

    XMLCh* fIdentityConstraintName;
    XMLCh* fElemName;
    IC_Selector* fSelector;
    RefVectorOf<IC_Field>* fFields;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
