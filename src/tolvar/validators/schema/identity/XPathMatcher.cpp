/*
 * Matches each location path of an XPath against a stream of start and end tags with one step
 * counter per path, so no element tree is needed. startElement saves the counter and moves it
 * along the steps; endElement restores it and hands the element's text to matched(), while an
 * attribute's value is handed over at the start tag. A path that fails at an element is frozen
 * until that element ends, which fNoMatchDepth counts. Start and end tags must therefore come in
 * balanced pairs.
 */
#include <tolvar/validators/schema/identity/XPathMatcher.hpp>

#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/identity/TolvarNodeTest.hpp>
#include <tolvar/validators/schema/identity/TolvarXPath.hpp>

namespace tolvar {

namespace {

// QName equality of a test's name with a name given in parts: by namespace
// and local part, or by raw name when the test has no namespace id.
bool nameMatches(const QName& test, const XMLCh* const prefix, const XMLCh* const localPart,
    const unsigned int uriId)
{
    if (test.getURI() != 0)
        return test.getURI() == uriId && XMLString::equals(test.getLocalPart(), localPart);
    const XMLCh* raw = test.getRawName();
    if (prefix && *prefix) {
        // Takes raw "p:item" apart for the prefix "p": the first character agrees, raw[1] is the
        // colon, and "item" is left to compare. The equal prefix comes first because it guarantees
        // that raw[prefixLength] is at most the terminator.
        const unsigned int prefixLength = XMLString::stringLen(prefix);
        if (XMLString::compareNString(raw, prefix, prefixLength) != 0 || raw[prefixLength] != ':')
            return false;
        raw += prefixLength + 1;
    }
    return XMLString::equals(raw, localPart);
}

bool testPasses(const TolvarNodeTest* const test, const XMLCh* const prefix, const XMLCh* const localPart,
    const unsigned int uriId)
{
    return test->getType() != TolvarNodeTest::NodeType_QNAME || nameMatches(*test->getName(), prefix, localPart, uriId);
}

} // namespace

XPathMatcher::XPathMatcher(TolvarXPath* const xpath, MemoryManager* const manager)
    : XPathMatcher(xpath, 0, manager)
{
}

XPathMatcher::XPathMatcher(TolvarXPath* const xpath, IdentityConstraint* const ic, MemoryManager* const manager)
    : fLocationPathSize(0)
    , fMatched(0)
    , fNoMatchDepth(0)
    , fCurrentStep(0)
    , fStepIndexes(0)
    , fLocationPaths(0)
    , fIdentityConstraint(ic)
    , fMemoryManager(manager)
{
    try {
        init(xpath);
    } catch (...) {
        cleanUp();
        throw;
    }
}

XPathMatcher::~XPathMatcher()
{
    cleanUp();
}

void XPathMatcher::init(TolvarXPath* const xpath)
{
    // Without paths the arrays stay null, and the loops over fLocationPathSize do nothing.
    if (!xpath)
        return;
    // Borrowed from the XPath, which must outlive the matcher.
    fLocationPaths = xpath->getLocationPaths();
    fLocationPathSize = fLocationPaths ? fLocationPaths->size() : 0;
    if (!fLocationPathSize)
        return;
    const std::size_t bytes = fLocationPathSize * sizeof(int);
    fMatched = static_cast<int*>(fMemoryManager->allocate(bytes));
    fNoMatchDepth = static_cast<int*>(fMemoryManager->allocate(bytes));
    fCurrentStep = static_cast<int*>(fMemoryManager->allocate(bytes));
    fStepIndexes = new (fMemoryManager) RefVectorOf<ValueStackOf<int>>(fLocationPathSize, true, fMemoryManager);
    for (unsigned int i = 0; i < fLocationPathSize; ++i) {
        fMatched[i] = 0;
        fNoMatchDepth[i] = 0;
        fCurrentStep[i] = 0;
        fStepIndexes->addElement(new (fMemoryManager) ValueStackOf<int>(8, fMemoryManager));
    }
}

void XPathMatcher::cleanUp()
{
    fMemoryManager->deallocate(fMatched);
    fMatched = 0;
    fMemoryManager->deallocate(fNoMatchDepth);
    fNoMatchDepth = 0;
    fMemoryManager->deallocate(fCurrentStep);
    fCurrentStep = 0;
    delete fStepIndexes;
    fStepIndexes = 0;
}

int XPathMatcher::getInitialDepth() const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void XPathMatcher::startDocumentFragment()
{
    for (unsigned int i = 0; i < fLocationPathSize; ++i) {
        fStepIndexes->elementAt(i)->removeAllElements();
        fCurrentStep[i] = 0;
        fNoMatchDepth[i] = 0;
        fMatched[i] = 0;
    }
}

bool XPathMatcher::earlierPathMatched(const unsigned int index) const
{
    for (unsigned int j = 0; j < index; ++j) {
        if (fMatched[j] & XP_MATCHED)
            return true;
    }
    return false;
}

unsigned char XPathMatcher::isMatched()
{
    for (unsigned int i = 0; i < fLocationPathSize; ++i) {
        if ((fMatched[i] & XP_MATCHED) && fMatched[i] != XP_MATCHED_DP)
            return static_cast<unsigned char>(fMatched[i]);
    }
    return 0;
}

// Take the steps self, descendant, child a, child b, numbered 0 to 3. At the root the counter
// passes self and waits at 1. An element a moves it through 2 to 3, and a child b of that a moves
// it to 4, the step count, which selects b. An element that fails a child test after a descendant
// step puts the counter back to that step, so deeper ones are tried; without a descendant step it
// freezes the path.
void XPathMatcher::startElement(const XMLElementDecl& elemDecl, const unsigned int urlId,
    const XMLCh* const elemPrefix, const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount)
{
    const XMLCh* const localName = elemDecl.getElementName()->getLocalPart();
    for (unsigned int i = 0; i < fLocationPathSize; ++i) {
        // Below an element the path cannot go on from, the step stays as it
        // is: nothing is saved for the end tag.
        if (fNoMatchDepth[i] > 0) {
            ++fNoMatchDepth[i];
            continue;
        }
        ValueStackOf<int>* const stepIndexes = fStepIndexes->elementAt(i);
        const int entryStep = fCurrentStep[i];
        // Saved before the step moves, so that endElement puts back the value the next sibling
        // starts from.
        stepIndexes->push(entryStep);
        // The element the matcher was started at is the context of the
        // paths: a child step waits for its children and never tests it.
        const bool atFragmentRoot = stepIndexes->size() == 1;

        // Flags 1 and 3 masked with 5 give 1, while 5 and 13 give 5. The path freezes for the
        // first two and goes on for the others, where a deeper element may be selected too.
        if ((fMatched[i] & XP_MATCHED_D) == XP_MATCHED) {
            ++fNoMatchDepth[i];
            continue;
        }
        // What was selected is now an ancestor; isMatched must not report it for this element.
        if ((fMatched[i] & XP_MATCHED_D) == XP_MATCHED_D)
            fMatched[i] = XP_MATCHED_DP;

        const TolvarLocationPath* const path = fLocationPaths->elementAt(i);
        const int stepCount = static_cast<int>(path->getStepSize());
        int& current = fCurrentStep[i];
        while (current < stepCount && path->getStep(current)->getAxisType() == TolvarStep::AxisType_SELF)
            ++current;
        // Self steps used up the path, so the element itself is selected.
        if (current == stepCount) {
            fMatched[i] = XP_MATCHED;
            continue;
        }

        const int startStep = current;
        bool sawDescendant = false;
        while (current < stepCount && path->getStep(current)->getAxisType() == TolvarStep::AxisType_DESCENDANT) {
            ++current;
            sawDescendant = true;
        }
        if (current == stepCount) {
            ++fNoMatchDepth[i];
            continue;
        }

        const TolvarStep* step = path->getStep(current);
        // After a self step was skipped, as in "./a" at the root, current is past entryStep and
        // the child step is left for the next element.
        if ((current == entryStep || sawDescendant) && step->getAxisType() == TolvarStep::AxisType_CHILD) {
            if (atFragmentRoot) {
                if (sawDescendant)
                    current = startStep;
                continue;
            }
            if (!testPasses(step->getNodeTest(), elemPrefix, localName, urlId)) {
                if (sawDescendant)
                    current = startStep;
                else
                    ++fNoMatchDepth[i];
                continue;
            }
            ++current;
        }
        if (current == stepCount) {
            // After a descendant step deeper elements can match as well, so the step goes back and
            // the flag is XP_MATCHED_D; XP_MATCHED would freeze the path below.
            if (sawDescendant) {
                current = startStep;
                fMatched[i] = XP_MATCHED_D;
            } else {
                fMatched[i] = XP_MATCHED;
            }
            continue;
        }

        step = path->getStep(current);
        if (step->getAxisType() != TolvarStep::AxisType_ATTRIBUTE)
            continue;
        if (attrCount > 0) {
            const TolvarNodeTest* const test = step->getNodeTest();
            for (unsigned int a = 0; a < attrCount; ++a) {
                const XMLAttr* const attr = attrList.elementAt(a);
                if (!testPasses(test, attr->getPrefix(), attr->getName(), attr->getURIId()))
                    continue;
                ++current;
                if (current == stepCount) {
                    fMatched[i] = XP_MATCHED_A;
                    // The flag is set all the same, but the value is handed out just when no
                    // earlier path has a match.
                    if (!earlierPathMatched(i)) {
                        const SchemaAttDef* const attDef = static_cast<const SchemaElementDecl&>(elemDecl).getAttDef(
                            attr->getName(), static_cast<int>(attr->getURIId()));
                        matched(attr->getValue(), attDef ? attDef->getDatatypeValidator() : 0, false);
                    }
                }
                break;
            }
        }
        if (!(fMatched[i] & XP_MATCHED)) {
            // For ".//a/@id" on an a without id, current went from 1 to 3 and returns to 1, so a
            // deeper a is tried.
            if (current > startStep)
                current = startStep;
            else
                ++fNoMatchDepth[i];
        }
    }
}

void XPathMatcher::endElement(const XMLElementDecl& elemDecl, const XMLCh* const elemContent)
{
    for (unsigned int i = 0; i < fLocationPathSize; ++i) {
        // Started below the element that stopped the path: nothing saved.
        if (fNoMatchDepth[i] > 1) {
            --fNoMatchDepth[i];
            continue;
        }
        // The element that stopped the path did save its step, so at a count of 1 the pop still
        // happens. A stop at an element with one child counts 1, 2, then 1 and 0, with a single
        // pop.
        fCurrentStep[i] = fStepIndexes->elementAt(i)->pop();
        if (fNoMatchDepth[i] > 0) {
            --fNoMatchDepth[i];
            continue;
        }
        // An attribute's value already went out at the start tag.
        if (earlierPathMatched(i) || fMatched[i] == 0 || (fMatched[i] & XP_MATCHED_A) == XP_MATCHED_A)
            continue;
        // The value is of the instance's type: a simple xsi:type, else the
        // simple content of a complex one, else the declared type.
        const SchemaElementDecl& schemaDecl = static_cast<const SchemaElementDecl&>(elemDecl);
        // With a complex xsi:type, its validator is used even when null; the declared type is then
        // not consulted.
        const ComplexTypeInfo* const xsiType = schemaDecl.getXsiComplexTypeInfo();
        DatatypeValidator* dv = schemaDecl.getXsiSimpleTypeInfo();
        if (!dv)
            dv = xsiType ? xsiType->getDatatypeValidator() : schemaDecl.getDatatypeValidator();
        matched(elemContent, dv, (schemaDecl.getMiscFlags() & SchemaElementDecl::NILLABLE) != 0);
        fMatched[i] = 0;
    }
}

void XPathMatcher::matched(const XMLCh* const, DatatypeValidator* const, const bool)
{
}

} // namespace tolvar
