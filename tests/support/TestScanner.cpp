/*
 * Scans documents made of plain text and entity references, with entities taken from a list that
 * the test fills. scanDocument resets the state and repeats scanContentStep until the input ends,
 * while scanNext takes one step per call. A step either gathers characters into fCharDataBuffer
 * and sends them to the document handler, or resolves a reference and pushes a reader for the
 * entity's text. With fReportEntityEnds set, the end of an entity arrives as an
 * EndOfEntityException, which the step turns into an endEntityReference event.
 */
#include "support/TestScanner.hpp"

#include "support/TestStrings.hpp"

#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/internal/EndOfEntityException.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar::test {

namespace {

const XMLCh chAmpersand = '&';
const XMLCh chSemiColon = ';';

const XMLCh gScannerName[] = { 'T', 'e', 's', 't', 'S', 'c', 'a', 'n', 'n', 'e', 'r', 0 };

} // namespace

TestScanner::TestScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter, XMLValidator* const valToAdopt,
    MemoryManager* const manager)
    : XMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager)
{
}

TestScanner::TestScanner(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : XMLScanner(valToAdopt, manager)
{
}

TestScanner::~TestScanner()
{
    // The readers go before the declarations they point at.
    fReaderMgr.reset();
}

// The list holds pointers, so the returned reference stays valid as more entities are added.
// scanReset leaves the list alone, so entities can be set up before a scan.
TestEntityDecl& TestScanner::addEntity(const char16_t* name, const std::u16string& value, bool parameter)
{
    fEntities.push_back(std::make_unique<TestEntityDecl>(XStr(name), parameter, fMemoryManager));
    std::vector<XMLCh> units(value.begin(), value.end());
    units.push_back(0);
    fEntities.back()->setValue(units.data());
    return *fEntities.back();
}

TestEntityDecl& TestScanner::addExternalEntity(const char16_t* name, const char16_t* systemId, bool parameter)
{
    fEntities.push_back(std::make_unique<TestEntityDecl>(XStr(name), parameter, fMemoryManager));
    fEntities.back()->setSystemId(XStr(systemId));
    return *fEntities.back();
}

TestEntityDecl* TestScanner::findEntity(const XMLCh* name) const
{
    // The first match wins, so a later entity of the same name is not found by name.
    for (const auto& entity : fEntities) {
        if (XMLString::equals(entity->getName(), name))
            return entity.get();
    }
    return nullptr;
}

bool TestScanner::pushEntity(const char16_t* name, XMLReader::RefFrom from, bool throwAtEnd)
{
    TestEntityDecl* entity = findEntity(XStr(name));
    // An unknown name is just false here, without a report; scanEntityRef does its own lookup so
    // that it can emit EntityNotFound.
    if (!entity)
        return false;
    return pushEntity(*entity, from, throwAtEnd);
}

bool TestScanner::pushEntity(TestEntityDecl& entity, XMLReader::RefFrom from, bool throwAtEnd)
{
    const XMLReader::Types type = entity.isParameterEntity() ? XMLReader::TypePE : XMLReader::TypeGeneral;
    XMLReader* reader = 0;
    if (entity.isExternal()) {
        InputSource* src = 0;
        reader = fReaderMgr.createReader(entity.getBaseURI(), entity.getSystemId(), entity.getPublicId(), false, from,
            type, XMLReader::SourceExternal, src, fCalculateSrcOfs);
        // Takes the source before the null check, so it is freed when the throw below leaves the
        // block, yet still lives while its system id is read for the message.
        Janitor<InputSource> janSrc(src);
        if (!reader)
            ThrowXML1(RuntimeException, XMLExcepts::CouldNotOpenExternalEntity,
                src ? src->getSystemId() : entity.getSystemId());
    } else {
        reader = fReaderMgr.createIntEntReader(entity.getName(), from, type, entity.getValue(), entity.getValueLen(),
            false, fCalculateSrcOfs);
    }
    reader->setThrowAtEnd(throwAtEnd);
    // A refused push is reported under the entity's name, and no startEntityReference goes out for
    // it.
    if (!fReaderMgr.pushReader(reader, &entity)) {
        emitPushRefused(entity.getName());
        return false;
    }
    if (!entity.isParameterEntity() && fDocHandler)
        fDocHandler->startEntityReference(entity);
    return true;
}

std::u16string TestScanner::readAll()
{
    std::u16string text;
    // Reads straight from the readers, past the document handler, until a zero unit marks the end.
    while (const XMLCh ch = fReaderMgr.getNextChar())
        text.push_back(ch);
    return text;
}

const XMLCh* TestScanner::getName() const
{
    return gScannerName;
}

unsigned int TestScanner::resolveQName(const XMLCh* const, XMLBuffer& prefixBufToFill, const short,
    int& prefixColonPos)
{
    // Names are not split: even "a:b" gives an empty prefix, colon position -1 and the empty
    // namespace.
    prefixBufToFill.clear();
    prefixColonPos = -1;
    return fEmptyNamespaceId;
}

void TestScanner::scanReset(const InputSource& src)
{
    if (fDocHandler)
        fDocHandler->resetDocument();
    if (fEntityHandler)
        fEntityHandler->resetEntities();
    if (fErrorReporter)
        fErrorReporter->resetErrors();
    fReportingException = false;
    fStandalone = false;
    fErrorCount = 0;
    fNoExternalDTD = true;
    fEntityEnds = 0;
    // Readers left from an earlier scan go before the new document's reader is pushed.
    fReaderMgr.reset();
    resetXMLVersion();

    pushDocumentReader(src);
}

void TestScanner::scanDocument(const InputSource& src)
{
    ++fSequenceId;
    runGuarded([&] {
        // A document of text has no prolog: only white space is skipped
        // before it (scanFirst runs the real prolog).
        scanReset(src);
        if (fDocHandler)
            fDocHandler->startDocument();
        fReaderMgr.skipPastSpaces();
        if (fReaderMgr.atEOF()) {
            // Input of nothing but white space is reported here; if emitError returns, endDocument
            // still follows startDocument.
            emitError(XMLErrs::MainXMLDocumentCannotEmpty);
        } else {
            while (scanContentStep()) {
            }
        }
        if (fDocHandler)
            fDocHandler->endDocument();
        fReaderMgr.reset();
    });
}

bool TestScanner::scanNext(XMLPScanToken& toFill)
{
    // Checked outside runGuarded, so the exception for a bad token goes directly to the caller.
    if (!isLegalToken(toFill))
        ThrowXML(RuntimeException, XMLExcepts::CallScanNextIllegalTime);
    // Starts false, so a step left by an exception counts as the end of the scan.
    bool more = false;
    const bool completed = runGuarded([&] {
        more = scanContentStep();
        if (!more) {
            // The last step closes the document just as scanDocument does.
            if (fDocHandler)
                fDocHandler->endDocument();
            fReaderMgr.reset();
        }
    });
    return completed && more;
}

Grammar* TestScanner::loadGrammar(const InputSource&, const short, const bool)
{
    return 0;
}

namespace {

// Sets the reader manager's throw-at-entity-end flag for a scope.
class ThrowEOEScope {
public:
    ThrowEOEScope(ReaderMgr& mgr, const bool value)
        : fMgr(mgr)
        , fOld(mgr.getThrowEOE())
    {
        mgr.setThrowEOE(value);
    }
    // Also runs when an EndOfEntityException leaves the scope, so the old setting is back before
    // the handler code runs.
    ~ThrowEOEScope() { fMgr.setThrowEOE(fOld); }
    ThrowEOEScope(const ThrowEOEScope&) = delete;
    ThrowEOEScope& operator=(const ThrowEOEScope&) = delete;

private:
    ReaderMgr& fMgr;
    bool fOld;
};

} // namespace

bool TestScanner::scanContentStep()
{
    try {
        XMLCh next;
        {
            // The flag covers just this peek; reading the reference below runs under the setting
            // that was there before.
            ThrowEOEScope scope(fReaderMgr, fReportEntityEnds);
            next = fReaderMgr.peekNextChar();
        }
        if (!next)
            return false;
        if (next == chAmpersand) {
            // Takes the '&', as scanEntityRef expects to start at the name.
            fReaderMgr.getNextChar();
            XMLCh first = 0;
            XMLCh second = 0;
            bool escaped = false;
            // The result is ignored: a reference that fails adds no text, and the next step goes
            // on behind it.
            scanEntityRef(false, first, second, escaped);
        } else {
            scanCharData(fCharDataBuffer);
        }
    } catch (const EndOfEntityException& ended) {
        ++fEntityEnds;
        // The exception skipped the send in scanCharData, so the entity's text is still in the
        // buffer and must go out before the end event. With e as "ab", "x&e;y" sends "x", starts
        // e, sends "ab", ends e, then sends "y".
        sendCharData(fCharDataBuffer);
        if (fDocHandler && ended.getEntity())
            fDocHandler->endEntityReference(*ended.getEntity());
    }
    return true;
}

// Characters up to the next reference; an entity's end (with the reader
// manager throwing there) ends the run.
void TestScanner::scanCharData(XMLBuffer& toToUse)
{
    toToUse.clear();
    {
        ThrowEOEScope scope(fReaderMgr, fReportEntityEnds);
        for (;;) {
            fReaderMgr.movePlainRun(toToUse);
            // Peeking leaves an '&' unread for the next step, which handles it as a reference.
            const XMLCh next = fReaderMgr.peekNextChar();
            if (!next || next == chAmpersand)
                break;
            toToUse.append(fReaderMgr.getNextChar());
        }
    }
    // Outside the scope, so the handler is called with the old flag restored.
    sendCharData(toToUse);
}

XMLScanner::EntityExpRes TestScanner::scanEntityRef(const bool, XMLCh& firstCh, XMLCh& secondCh, bool& escaped)
{
    firstCh = 0;
    secondCh = 0;
    escaped = false;
    fTagNameBuffer.clear();
    if (!fReaderMgr.getCurrentReader()->getName(fTagNameBuffer, false)) {
        emitError(XMLErrs::ExpectedEntityNameReference);
        return EntityExp_Failed;
    }
    // A missing ';' is reported, but if emitError returns the entity is still expanded.
    if (!fReaderMgr.skippedChar(chSemiColon))
        emitError(XMLErrs::UnterminatedEntityReference);
    // The application's limit on expansions, as the scanners count them.
    if (fSecurityManager && ++fEntityExpansionCount > fEntityExpansionLimit) {
        XMLCh limit[16];
        XMLString::binToText(fEntityExpansionLimit, limit, 15, 10);
        emitError(XMLErrs::ParserEncounteredMoreEntityExpansionsDocument, limit);
        fEntityExpansionCount = 0;
    }
    TestEntityDecl* const entity = findEntity(fTagNameBuffer.terminatedText());
    if (!entity) {
        emitError(XMLErrs::EntityNotFound, fTagNameBuffer.terminatedText());
        return EntityExp_Failed;
    }
    return pushEntity(*entity) ? EntityExp_Pushed : EntityExp_Failed;
}

void TestScanner::sendCharData(XMLBuffer& toSend)
{
    // Spares the handler empty calls, for instance when an entity ends right after its text was
    // sent.
    if (toSend.empty())
        return;
    if (fDocHandler)
        fDocHandler->docCharacters(toSend.terminatedText(), toSend.length(), false);
    // Cleared even without a handler, so the same text is not sent again when an entity ends.
    toSend.clear();
}

} // namespace tolvar::test
