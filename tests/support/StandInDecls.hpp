// The least concrete declarations that can be made of the abstract
// declaration bases, for tests of the bases and of code that only reads
// names (handlers, recorders). Their own operations answer "nothing".
#ifndef TOLVAR_TESTS_SUPPORT_STANDINDECLS_HPP
#define TOLVAR_TESTS_SUPPORT_STANDINDECLS_HPP

#include <tolvar/framework/XMLAttDef.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLEntityDecl.hpp>

#include "support/TestStrings.hpp"

#include <stdexcept>
#include <utility>

namespace tolvar::test {

class StandInAttDef : public XMLAttDef {
public:
    // Passes its arguments straight on, so tests can use the base's different constructors without
    // this class repeating them.
    template <class... TArgs>
    explicit StandInAttDef(TArgs&&... args)
        : XMLAttDef(std::forward<TArgs>(args)...)
    {
    }
    // Stays null whatever name the constructor was given, so code under test that reads it gets a
    // null pointer.
    const XMLCh* getFullName() const override { return 0; }
    void reset() override {}
    const XMLCh* getTypeInfoNamespace() const override { return 0; }
    const XMLCh* getTypeInfoName() const override { return 0; }
};

class StandInElementDecl : public XMLElementDecl {
public:
    // A bare nullptr fits this constructor and the raw name one equally well and does not compile,
    // so pass a typed pointer.
    explicit StandInElementDecl(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager)
        : XMLElementDecl(manager)
    {
    }
    // A declaration that carries a raw name (split at its colon).
    explicit StandInElementDecl(const char* const rawName, const unsigned int uriId = 0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager)
        : XMLElementDecl(manager)
    {
        setElementName(XStr(rawName), static_cast<int>(uriId));
    }

    // Adds nothing, whatever the lookup options ask. The flag is still written, so the caller does
    // not read an unset value.
    XMLAttDef* findAttr(const XMLCh* const, const unsigned int, const XMLCh* const, const XMLCh* const,
        const LookupOpts, bool& wasAdded) const override
    {
        wasAdded = false;
        return 0;
    }
    // A reference cannot express "none", so this throws; hasAttDefs answers false for callers that
    // ask first.
    XMLAttDefList& getAttDefList() const override { throw std::logic_error("a stand-in has no attribute list"); }
    CharDataRules getCharDataOpts() const override { return CharDataAll; }
    bool hasAttDefs() const override { return false; }
    bool resetDefs() override { return false; }
    const ContentSpecNode* getContentSpec() const override { return 0; }
    ContentSpecNode* getContentSpec() override { return 0; }
    // The node is neither kept nor deleted, so it stays the caller's, and getContentSpec still
    // answers null afterwards.
    void setContentSpec(ContentSpecNode*) override {}
    XMLContentModel* getContentModel() override { return 0; }
    // The model is dropped in the same way and remains the caller's to delete.
    void setContentModel(XMLContentModel* const) override {}
    const XMLCh* getFormattedContentModel() const override { return 0; }
    const XMLCh* getTypeInfoNamespace() const override { return 0; }
    const XMLCh* getTypeInfoName() const override { return 0; }
};

// A general entity of the internal subset.
class StandInEntityDecl : public XMLEntityDecl {
public:
    template <class... TArgs>
    explicit StandInEntityDecl(TArgs&&... args)
        : XMLEntityDecl(std::forward<TArgs>(args)...)
    {
    }
    // These three answers are fixed and do not depend on the constructor's arguments.
    bool isDeclaredInIntSubset() const override { return true; }
    bool isParameterEntity() const override { return false; }
    bool isSpecialChar() const override { return false; }
};

} // namespace tolvar::test

#endif
