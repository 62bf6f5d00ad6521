// A concrete scanner for tests of the scanner base and the reader layer.
// It knows no markup: a document is character data (its scanDocument skips
// white space where others read the prolog), in which "&name;"
// expands an entity the test declared (internal text, or an external
// system id). scanDocument and the progressive calls run through the base's
// entry-point rules; a test can also reset it for a source and pull
// characters from its reader manager itself, pushing entities on the way.
#ifndef TOLVAR_TESTS_SUPPORT_TESTSCANNER_HPP
#define TOLVAR_TESTS_SUPPORT_TESTSCANNER_HPP

#include <tolvar/framework/XMLEntityDecl.hpp>
#include <tolvar/internal/XMLScanner.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {

// An entity declaration a test makes up; general unless said otherwise.
class TestEntityDecl : public XMLEntityDecl {
public:
    TestEntityDecl(const XMLCh* const name, const bool parameter,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager)
        : XMLEntityDecl(name, manager)
        , fParameter(parameter)
    {
    }
    bool isDeclaredInIntSubset() const override { return true; }
    bool isParameterEntity() const override { return fParameter; }
    bool isSpecialChar() const override { return false; }

private:
    bool fParameter;
};

class TestScanner : public XMLScanner {
public:
    TestScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
        XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
        XMLValidator* const valToAdopt = 0, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    explicit TestScanner(XMLValidator* const valToAdopt = 0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~TestScanner() override;

    using XMLScanner::loadGrammar;
    using XMLScanner::scanDocument;
    using XMLScanner::scanReset;

    // Declarations the references of a document can name.
    TestEntityDecl& addEntity(const char16_t* name, const std::u16string& value, bool parameter = false);
    TestEntityDecl& addExternalEntity(const char16_t* name, const char16_t* systemId, bool parameter = false);
    TestEntityDecl* findEntity(const XMLCh* name) const;

    // Pushes a reader for the entity's text with the entity, as an entity
    // reference does: false, after the refusal was reported, when the
    // reader manager refuses it.
    bool pushEntity(const char16_t* name, XMLReader::RefFrom from = XMLReader::RefFromNonLiteral,
        bool throwAtEnd = false);
    bool pushEntity(TestEntityDecl& entity, XMLReader::RefFrom from = XMLReader::RefFromNonLiteral,
        bool throwAtEnd = false);

    // The characters left in the whole input, as getNextChar delivers them.
    std::u16string readAll();

    const XMLCh* getName() const override;
    NameIdPool<DTDEntityDecl>* getEntityDeclPool() override { return 0; }
    const NameIdPool<DTDEntityDecl>* getEntityDeclPool() const override { return 0; }
    unsigned int resolveQName(const XMLCh* const qName, XMLBuffer& prefixBufToFill, const short mode,
        int& prefixColonPos) override;
    void scanDocument(const InputSource& src) override;
    bool scanNext(XMLPScanToken& toFill) override;
    Grammar* loadGrammar(const InputSource& src, const short grammarType, const bool toCache = false) override;
    // Resets for the document and pushes its reader.
    void scanReset(const InputSource& src) override;
    void scanCDSection() override {}
    void scanCharData(XMLBuffer& toToUse) override;
    EntityExpRes scanEntityRef(const bool inAttVal, XMLCh& firstCh, XMLCh& secondCh, bool& escaped) override;
    void scanDocTypeDecl() override {}
    void sendCharData(XMLBuffer& toSend) override;

    // Entity ends seen by the content loop, where the reader manager
    // throws at them (on by default); off, entities end silently.
    unsigned int entityEnds() const { return fEntityEnds; }
    void setReportEntityEnds(bool report) { fReportEntityEnds = report; }

private:
    // One piece of content (a run of characters or a reference); false
    // at the end of input.
    bool scanContentStep();

    std::vector<std::unique_ptr<TestEntityDecl>> fEntities;
    unsigned int fEntityEnds = 0;
    bool fReportEntityEnds = true;
};

} // namespace tolvar::test

#endif
