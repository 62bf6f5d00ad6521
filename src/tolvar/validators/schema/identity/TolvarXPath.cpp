/*
 * Compiles an XPath subset in one pass. The constructor copies the expression, the scanner turns
 * it into a flat list of integers, and parseExpression walks that list, collecting steps in a
 * vector that becomes a location path at each union sign and at the end. Name tests go through
 * makeNodeTest, which has resolvePrefix look their prefixes up. For a selector, the finished paths
 * are then checked for a closing attribute step. Errors leave as exceptions: Janitors free the
 * pieces in progress, and the constructor's handler frees the members.
 */
#include <tolvar/validators/schema/identity/TolvarXPath.hpp>

#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/XPathException.hpp>
#include <tolvar/validators/schema/NamespaceScope.hpp>
#include <tolvar/validators/schema/identity/TolvarNodeTest.hpp>
#include <tolvar/validators/schema/identity/XPathScannerForSchema.hpp>

namespace tolvar {

namespace {

bool isNameTest(const int token)
{
    return token == XPathScanner::NAMETEST_QNAME || token == XPathScanner::NAMETEST_ANY
        || token == XPathScanner::NAMETEST_NAMESPACE;
}

// Appends a step over the node test; both are freed when that fails.
void appendStep(RefVectorOf<TolvarStep>* const steps, const unsigned short axis, TolvarNodeTest* const nodeTest,
    MemoryManager* const manager)
{
    // Making the step can throw, so the test stays guarded until the step exists. From then on the
    // step frees it, and without the release it would be deleted twice. The step is handed to the
    // vector in the same way.
    Janitor<TolvarNodeTest> test(nodeTest);
    Janitor<TolvarStep> step(new (manager) TolvarStep(axis, test.get()));
    test.release();
    steps->addElement(step.get());
    step.release();
}

// Makes the steps a location path at the end of paths.
void appendPath(RefVectorOf<TolvarLocationPath>* const paths, Janitor<RefVectorOf<TolvarStep>>& steps,
    MemoryManager* const manager)
{
    // The path takes the vector over, so steps holds nothing afterwards; a caller that goes on
    // collecting must give it a new vector first.
    Janitor<TolvarLocationPath> path(new (manager) TolvarLocationPath(steps.get()));
    steps.release();
    paths->addElement(path.get());
    path.release();
}

} // namespace

TolvarXPath::TolvarXPath(const XMLCh* const xpathExpr, XMLStringPool* const stringPool,
    NamespaceScope* const scopeContext, const unsigned int emptyNamespaceId, const bool isSelector,
    MemoryManager* const manager, PrefixResolver* const prefixResolver)
    : fEmptyNamespaceId(emptyNamespaceId)
    , fExpression(0)
    , fLocationPaths(0)
    , fMemoryManager(manager)
{
    try {
        fExpression = XMLString::replicate(xpathExpr ? xpathExpr : XMLUni::fgZeroLenString, manager);
        // A null expression was stored as an empty string, and neither reaches the parser: no
        // error is raised and fLocationPaths stays null.
        if (*fExpression) {
            parseExpression(stringPool, Prefixes { scopeContext, prefixResolver });
            if (isSelector)
                checkForSelectedAttributes();
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the members
        // filled so far must be freed here.
        cleanUp();
        throw;
    }
}

TolvarXPath::~TolvarXPath()
{
    cleanUp();
}

void TolvarXPath::cleanUp()
{
    fMemoryManager->deallocate(fExpression);
    fExpression = 0;
    delete fLocationPaths;
    fLocationPaths = 0;
}

bool TolvarXPath::operator==(const TolvarXPath& other) const
{
    // A missing list counts as zero paths, so two empty expressions are equal. Paths are compared
    // by position: for a|b against b|a, the first comparison is a with b.
    const unsigned int count = fLocationPaths ? fLocationPaths->size() : 0;
    const unsigned int otherCount = other.fLocationPaths ? other.fLocationPaths->size() : 0;
    if (count != otherCount)
        return false;
    for (unsigned int i = 0; i < count; ++i) {
        if (*fLocationPaths->elementAt(i) != *other.fLocationPaths->elementAt(i))
            return false;
    }
    return true;
}

void TolvarXPath::checkForSelectedAttributes()
{
    const unsigned int count = fLocationPaths ? fLocationPaths->size() : 0;
    for (unsigned int i = 0; i < count; ++i) {
        const TolvarLocationPath* const path = fLocationPaths->elementAt(i);
        // Only the last step of a path matters. In a|b/@c the second path ends in an attribute
        // step and makes the selector invalid. The test for zero steps keeps the unsigned steps -
        // 1 from wrapping.
        const unsigned int steps = path->getStepSize();
        if (steps && path->getStep(steps - 1)->getAxisType() == TolvarStep::AxisType_ATTRIBUTE)
            ThrowXML(XPathException, XMLExcepts::SelectorsCannotSelectAttributes);
    }
}

TolvarXPath::PrefixResolver::~PrefixResolver()
{
}

unsigned int TolvarXPath::resolvePrefix(const XMLCh* const prefix, const Prefixes& prefixes) const
{
    unsigned int uriId = fEmptyNamespaceId;
    if (prefixes.resolver) {
        uriId = prefixes.resolver->resolvePrefix(prefix);
    } else {
        // Levels count from zero, so at depth 3 the innermost is level 2. At depth zero there is
        // no level to ask, and uriId keeps the empty namespace's id, which leads to the exception
        // below.
        const unsigned int depth = prefixes.scope->getDepth();
        if (depth)
            uriId = prefixes.scope->getNamespaceForPrefix(prefix, static_cast<int>(depth) - 1);
    }
    // The empty namespace's id doubles as the answer for an unbound prefix, from the scope as from
    // a resolver.
    if (uriId == fEmptyNamespaceId)
        ThrowXML1(XPathException, XMLExcepts::PrefixNotBoundNamespaceURIXpath, prefix);
    return uriId;
}

TolvarNodeTest* TolvarXPath::makeNodeTest(const ValueVectorOf<int>& tokens, unsigned int& index,
    XMLStringPool* const stringPool, const Prefixes& prefixes)
{
    // A name test takes one to three integers: a wildcard is the token alone, a namespace test
    // adds a prefix id, and a QName adds a prefix id and a local part id. Leaving index on the
    // last one lets the caller's loop increment reach the next token.
    const int token = tokens.elementAt(index);
    if (token == XPathScanner::NAMETEST_ANY)
        return new (fMemoryManager) TolvarNodeTest(TolvarNodeTest::NodeType_WILDCARD, fMemoryManager);

    const int prefixId = tokens.elementAt(++index);
    const XMLCh* prefix = XMLUni::fgZeroLenString;
    unsigned int uriId = fEmptyNamespaceId;
    // The prefix id is -1 for a name written without a prefix. With neither scope nor resolver, a
    // written prefix is dropped as well: both its text and its namespace stay empty.
    if (prefixId != -1 && (prefixes.scope || prefixes.resolver)) {
        prefix = stringPool->getValueForId(static_cast<unsigned int>(prefixId));
        uriId = resolvePrefix(prefix, prefixes);
    }
    if (token == XPathScanner::NAMETEST_NAMESPACE)
        return new (fMemoryManager) TolvarNodeTest(prefix, uriId, fMemoryManager);

    const XMLCh* const localPart = stringPool->getValueForId(static_cast<unsigned int>(tokens.elementAt(++index)));
    const QName name(prefix, localPart, uriId, fMemoryManager);
    return new (fMemoryManager) TolvarNodeTest(&name, fMemoryManager);
}

void TolvarXPath::parseExpression(XMLStringPool* const stringPool, const Prefixes& prefixes)
{
    ValueVectorOf<int> tokens(16, fMemoryManager);
    XPathScannerForSchema scanner(stringPool);
    const bool scanned = scanner.scanExpression(fExpression, 0, XMLString::stringLen(fExpression), &tokens);
    // A lexical error cuts the tokens short; what came before it is not the
    // expression that was written.
    if (!scanned && tokens.size() > 0)
        ThrowXML(XPathException, XMLExcepts::XPathTokenNotSupported);

    // This counts integers, not tokens: an unprefixed name alone gives 3. With none, the list of
    // paths is not created, and the empty steps vector makes the function throw before appendPath
    // could use it.
    const unsigned int count = tokens.size();
    if (count > 0)
        fLocationPaths = new (fMemoryManager) RefVectorOf<TolvarLocationPath>(8, true, fMemoryManager);
    Janitor<RefVectorOf<TolvarStep>> steps(new (fMemoryManager) RefVectorOf<TolvarStep>(16, true, fMemoryManager));
    bool firstTokenOfLocationPath = true;
    for (unsigned int i = 0; i < count; ++i) {
        const int token = tokens.elementAt(i);
        // True for the first token of the expression and for the first one after each union sign.
        // The cases for the period and the slash depend on it.
        const bool isFirst = firstTokenOfLocationPath;
        firstTokenOfLocationPath = false;
        switch (token) {
        case XPathScanner::OPERATOR_UNION:
            if (i == 0)
                ThrowXML(XPathException, XMLExcepts::NotAllowedBeginningXpathValue);
            // No steps since the last union sign means an empty alternative, as in a||b.
            if (steps->size() == 0)
                ThrowXML(XPathException, XMLExcepts::NotAllowedXpathValue);
            appendPath(fLocationPaths, steps, fMemoryManager);
            steps.reset(new (fMemoryManager) RefVectorOf<TolvarStep>(16, true, fMemoryManager));
            firstTokenOfLocationPath = true;
            break;
        case XPathScanner::AXISNAME_ATTRIBUTE:
        case XPathScanner::ATSIGN: {
            // The written-out axis is followed by its double colon, the at sign by nothing, so
            // only the former skips an extra integer. For attribute::a the list is axis, double
            // colon, QName, -1, local part id: i goes from 0 to 1 here, to 2 for the name test,
            // and makeNodeTest leaves it at 4.
            if (token == XPathScanner::AXISNAME_ATTRIBUTE)
                ++i;
            if (i + 1 >= count)
                ThrowXML(XPathException, XMLExcepts::MissingAttributeNameXpath);
            if (!isNameTest(tokens.elementAt(++i)))
                ThrowXML(XPathException, XMLExcepts::ExpectedXpathTokenNAMETESTQNAMENAMETEST);
            appendStep(steps.get(), TolvarStep::AxisType_ATTRIBUTE, makeNodeTest(tokens, i, stringPool, prefixes),
                fMemoryManager);
            break;
        }
        case XPathScanner::DOUBLE_COLON:
            ThrowXML(XPathException, XMLExcepts::NotAllowedDoubleColonXpathExpression);
        case XPathScanner::AXISNAME_CHILD:
            // Its double colon; the name test after it makes the step.
            ++i;
            if (i + 1 >= count)
                ThrowXML(XPathException, XMLExcepts::ExpectedStepFollowingTokenAXISNAMECHILD);
            break;
        // A bare name test is a child step. One after an explicit child axis arrives here too, so
        // a and child::a compile to the same step.
        case XPathScanner::NAMETEST_ANY:
        case XPathScanner::NAMETEST_NAMESPACE:
        case XPathScanner::NAMETEST_QNAME: {
            appendStep(steps.get(), TolvarStep::AxisType_CHILD, makeNodeTest(tokens, i, stringPool, prefixes),
                fMemoryManager);
            break;
        }
        case XPathScanner::PERIOD:
            appendStep(steps.get(), TolvarStep::AxisType_SELF,
                new (fMemoryManager) TolvarNodeTest(TolvarNodeTest::NodeType_NODE, fMemoryManager), fMemoryManager);
            // A double slash is accepted only here, directly after a period that opens a path. For
            // .//a the period adds a self step, the double slash a descendant step, and the name
            // test, read on the next turn of the loop, a child step. In a/.//b the period is not
            // first, so the double slash reaches its own case and throws.
            if (isFirst && i + 1 < count && tokens.elementAt(i + 1) == XPathScanner::OPERATOR_DOUBLE_SLASH) {
                ++i;
                if (i + 1 >= count)
                    ThrowXML(XPathException, XMLExcepts::ExpectedStepFollowingXpath);
                if (tokens.elementAt(i + 1) == XPathScanner::OPERATOR_SLASH)
                    ThrowXML(XPathException, XMLExcepts::NotAllowedAfterXpath);
                appendStep(steps.get(), TolvarStep::AxisType_DESCENDANT,
                    new (fMemoryManager) TolvarNodeTest(TolvarNodeTest::NodeType_NODE, fMemoryManager),
                    fMemoryManager);
            }
            break;
        case XPathScanner::OPERATOR_DOUBLE_SLASH:
            ThrowXML(XPathException, XMLExcepts::OnlyAllowedAfterBeginningXpath);
        // The slash adds no step of its own: a/b becomes two child steps. It may not open the
        // expression, open an alternative as in a|/b, or come last as in a/.
        case XPathScanner::OPERATOR_SLASH:
            if (i == 0)
                ThrowXML(XPathException, XMLExcepts::NotAllowedBeginningXpathValue2);
            if (isFirst)
                ThrowXML(XPathException, XMLExcepts::NotAllowedSelectRootXpath);
            if (i + 1 >= count)
                ThrowXML(XPathException, XMLExcepts::ExpectedStepFollowingXpath2);
            break;
        default:
            // The schema scanner lets no other token through.
            ThrowXML(XPathException, XMLExcepts::XPathTokenNotSupported);
        }
    }

    // The last path has no union sign to close it. If it has no steps, earlier paths mean that the
    // expression ended in a union sign, as in a|; otherwise there was nothing in it to compile.
    if (steps->size() == 0) {
        if (fLocationPaths && fLocationPaths->size() > 0)
            ThrowXML(XPathException, XMLExcepts::XpathExpressionCannotEnd);
        ThrowXML(XPathException, XMLExcepts::EmptyXpathExpression);
    }
    appendPath(fLocationPaths, steps, fMemoryManager);
}

} // namespace tolvar
