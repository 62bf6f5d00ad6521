// Base of an element declaration: the element's name, why the declaration
// exists, its id in the grammar, and the operations that the DTD and schema
// declarations supply (attribute definitions, content specification and
// compiled content model, DOM type information).
#ifndef TOLVAR_FRAMEWORK_XMLELEMENTDECL_HPP
#define TOLVAR_FRAMEWORK_XMLELEMENTDECL_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class ContentSpecNode;
class MemoryManager;
class XMLAttDef;
class XMLAttDefList;
class XMLContentModel;

class XMLElementDecl : public XMemory {
public:
    // Why the declaration exists: declared, or only named by an attribute
    // list, a content model, the document type's root name, or a start tag
    // the grammar did not know.
    enum DeclOrigins : signed char {
        NoOrigin = 0,
        Declared = 1,
        FromAttList = 2,
        FromContentModel = 3,
        FromRootName = 4,
        FaultedIn = 5
    };

    // Character data allowed: none (empty content), white space only
    // (element content), or any (mixed and any content).
    enum CharDataRules { CharDataNone = 0, CharDataSpacesOnly = 1, CharDataAll = 2 };

    enum LookupOpts { AddIfMissing = 0, FailIfMissing = 1 };

    static constexpr unsigned int fgInvalidElemId = 0xFFFFFFFE;
    // The id of the #PCDATA leaf in content models.
    static constexpr unsigned int fgPCDataElemId = 0xFFFFFFFF;
    static const XMLCh fgPCDataElemName[];

    virtual ~XMLElementDecl();

    virtual XMLAttDef* findAttr(const XMLCh* const qName, const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefix, const LookupOpts options, bool& wasAdded) const = 0;
    virtual XMLAttDefList& getAttDefList() const = 0;
    virtual CharDataRules getCharDataOpts() const = 0;
    virtual bool hasAttDefs() const = 0;
    // Clears every definition's provided flag.
    virtual bool resetDefs() = 0;
    virtual const ContentSpecNode* getContentSpec() const = 0;
    virtual ContentSpecNode* getContentSpec() = 0;
    // Adopts the tree.
    virtual void setContentSpec(ContentSpecNode* toAdopt) = 0;
    // Compiled on first request.
    virtual XMLContentModel* getContentModel() = 0;
    // Deletes the previous model and adopts the new one.
    virtual void setContentModel(XMLContentModel* const newModelToAdopt) = 0;
    virtual const XMLCh* getFormattedContentModel() const = 0;
    virtual const XMLCh* getTypeInfoNamespace() const = 0;
    virtual const XMLCh* getTypeInfoName() const = 0;

    // Null until a name is set.
    const QName* getElementName() const { return fElementName; }
    QName* getElementName() { return fElementName; }
    // The raw (qualified) name, the local part and the URI id; null and 0
    // while no name is set.
    const XMLCh* getFullName() const { return fElementName ? fElementName->getRawName() : 0; }
    const XMLCh* getLocalPart() const { return fElementName ? fElementName->getLocalPart() : 0; }
    unsigned int getURI() const { return fElementName ? fElementName->getURI() : 0; }

    // Each form sets the name in the existing QName, else makes one.
    void setElementName(const XMLCh* const prefix, const XMLCh* const localPart, const int uriId);
    // rawName is split at its first colon.
    void setElementName(const XMLCh* const rawName, const int uriId);
    void setElementName(const QName* const elementName);

    DeclOrigins getOrigin() const { return fOrigin; }
    void setOrigin(const DeclOrigins origin) { fOrigin = origin; }
    unsigned int getId() const { return fId; }
    void setId(const unsigned int id) { fId = id; }
    bool getExternalDecl() const { return fExternalDecl; }
    void setExternalDecl(const bool externalDecl) { fExternalDecl = externalDecl; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

protected:
    XMLElementDecl(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

    XMLElementDecl(const XMLElementDecl&) = delete;
    XMLElementDecl& operator=(const XMLElementDecl&) = delete;

    MemoryManager* fMemoryManager;

private:
    QName* fElementName;
    DeclOrigins fOrigin;
    unsigned int fId;
    bool fExternalDecl;
};

} // namespace tolvar

#endif
