// The element declaration of a DTD grammar: the element's name, the kind
// of its content (EMPTY, ANY, mixed or element content), its content
// specification, the content model compiled from it on first use, its
// content model as text, and the definitions of its attributes.
#ifndef TOLVAR_VALIDATORS_DTD_DTDELEMENTDECL_HPP
#define TOLVAR_VALIDATORS_DTD_DTDELEMENTDECL_HPP

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/validators/DTD/DTDAttDef.hpp>

namespace tolvar {

class DTDAttDefList;

class DTDElementDecl : public XMLElementDecl {
public:
    enum ModelTypes : unsigned char { Empty = 0, Any = 1, Mixed = 2, Children = 3 };

    // No name, content ANY.
    DTDElementDecl(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DTDElementDecl(const XMLCh* const elemRawName, const unsigned int uriId, const ModelTypes modelType,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // The name is copied.
    DTDElementDecl(QName* const elementName, const ModelTypes modelType,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DTDElementDecl() override;

    // Looks the qualified name up; the URI id, local part and prefix are
    // not read. AddIfMissing makes a CDATA #IMPLIED definition.
    XMLAttDef* findAttr(const XMLCh* const qName, const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefix, const LookupOpts options, bool& wasAdded) const override;
    // Restarted on every call.
    XMLAttDefList& getAttDefList() const override;
    CharDataRules getCharDataOpts() const override;
    bool hasAttDefs() const override;
    bool resetDefs() override;
    const ContentSpecNode* getContentSpec() const override { return fContentSpec; }
    ContentSpecNode* getContentSpec() override { return fContentSpec; }
    // Adopts the tree. A new tree also drops the model and the text made
    // from the old one, so that they are made again from the new one.
    void setContentSpec(ContentSpecNode* toAdopt) override;
    // Made on first request: a mixed model for Mixed content, for Children
    // a simple model where one serves and a DFA model otherwise. Other
    // content throws RuntimeException, as does a tree a DTD cannot hold.
    XMLContentModel* getContentModel() override;
    void setContentModel(XMLContentModel* const newModelToAdopt) override;
    // "EMPTY", "ANY" or the content specification as text; made once.
    const XMLCh* getFormattedContentModel() const override;
    const XMLCh* getTypeInfoNamespace() const override { return 0; }
    const XMLCh* getTypeInfoName() const override { return 0; }

    const DTDAttDef* getAttDef(const XMLCh* const attName) const;
    DTDAttDef* getAttDef(const XMLCh* const attName);
    // Adopts the definition and gives it this declaration's id.
    void addAttDef(DTDAttDef* const toAdd);

    ModelTypes getModelType() const { return fModelType; }
    // The qualified name, under which a grammar's pools keep the element.
    const XMLCh* getKey() const { return getFullName(); }
    void setModelType(const ModelTypes toSet) { fModelType = toSet; }

private:
    void makeAttDefs() const;
    XMLContentModel* makeContentModel();
    XMLContentModel* createChildModel();
    XMLCh* formatContentModel() const;

    mutable RefHashTableOf<DTDAttDef>* fAttDefs;
    mutable DTDAttDefList* fAttList;
    ContentSpecNode* fContentSpec;
    ModelTypes fModelType;
    XMLContentModel* fContentModel;
    mutable XMLCh* fFormattedModel;
};

} // namespace tolvar

#endif
