/*
 * Splits an XPath expression into a flat list of ints: token codes, some followed by operands such
 * as string pool ids. init puts the XPath keywords into the pool first, so that a name read later
 * is recognised by comparing ids. scanExpression goes through the text once and uses whether the
 * previous token was an operand to tell operators from names; the scan helpers return the offset
 * after what they read. The reader of the tokens needs the same pool to get the text of a name
 * back.
 */
#include <tolvar/validators/schema/identity/XPathScanner.hpp>

#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XPathException.hpp>
#include <tolvar/validators/schema/identity/XPathSymbols.hpp>

#include <climits>

namespace tolvar {

namespace {

bool isSpace(const XMLCh c)
{
    return (XMLChar1_0::fgCharCharsTable1_0[c] & XMLChar1_0::fgSpaceFlag) != 0;
}

bool isDigit(const XMLCh c)
{
    return c >= '0' && c <= '9';
}

bool isNCNameStart(const XMLCh c)
{
    return c == '_' || (XMLChar1_0::fgCharCharsTable1_0[c] & XMLChar1_0::fgLetterFlag) != 0;
}

// The colon is left out so that a scan of "p:a" stops after "p".
bool isNCNameChar(const XMLCh c)
{
    return c != ':' && (XMLChar1_0::fgCharCharsTable1_0[c] & XMLChar1_0::fgNameFlag) != 0;
}

// A run of digits as an int; digits past what an int holds keep it at
// INT_MAX.
int digitValue(const XMLCh* const data, const unsigned int start, const unsigned int end)
{
    int value = 0;
    for (unsigned int i = start; i < end; ++i) {
        const int digit = data[i] - '0';
        // Tests before multiplying, so nothing overflows. With a 32-bit int, 214748364 followed by
        // 7 gives exactly 2147483647; followed by 8 the limit is 214748363, so the value becomes
        // INT_MAX and stays there.
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
    }
    return value;
}

// The pool id of data[start, end).
int internRange(XMLStringPool* const pool, const XMLCh* const data, const unsigned int start, const unsigned int end,
    ValueVectorOf<int>* const tokens)
{
    // The pool is given a null-terminated string, but the range lies inside a longer one, so it is
    // copied: up to 63 characters to the stack, which leaves room for the terminator, longer ones
    // to memory from the token list's manager.
    const unsigned int length = end - start;
    MemoryManager* const manager = tokens->getMemoryManager();
    XMLCh local[64];
    XMLCh* const text = length < 64 ? local : static_cast<XMLCh*>(manager->allocate((length + 1) * sizeof(XMLCh)));
    for (unsigned int i = 0; i < length; ++i)
        text[i] = data[start + i];
    text[length] = 0;
    const unsigned int id = pool->addOrFind(text);
    if (text != local)
        manager->deallocate(text);
    return static_cast<int>(id);
}

} // namespace

XPathScanner::XPathScanner(XMLStringPool* const stringPool)
    : fAndSymbol(0)
    , fOrSymbol(0)
    , fModSymbol(0)
    , fDivSymbol(0)
    , fCommentSymbol(0)
    , fTextSymbol(0)
    , fPISymbol(0)
    , fNodeSymbol(0)
    , fAncestorSymbol(0)
    , fAncestorOrSelfSymbol(0)
    , fAttributeSymbol(0)
    , fChildSymbol(0)
    , fDescendantSymbol(0)
    , fDescendantOrSelfSymbol(0)
    , fFollowingSymbol(0)
    , fFollowingSiblingSymbol(0)
    , fNamespaceSymbol(0)
    , fParentSymbol(0)
    , fPrecedingSymbol(0)
    , fPrecedingSiblingSymbol(0)
    , fSelfSymbol(0)
    , fStringPool(stringPool)
{
    // Needs fStringPool to be set. The pool is borrowed; the destructor does not delete it.
    init();
}

XPathScanner::~XPathScanner()
{
}

void XPathScanner::init()
{
    fAndSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_AND);
    fOrSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_OR);
    fModSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_MOD);
    fDivSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_DIV);
    fCommentSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_COMMENT);
    fTextSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_TEXT);
    fPISymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_PI);
    fNodeSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_NODE);
    fAncestorSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_ANCESTOR);
    fAncestorOrSelfSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_ANCESTOR_OR_SELF);
    fAttributeSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_ATTRIBUTE);
    fChildSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_CHILD);
    fDescendantSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_DESCENDANT);
    fDescendantOrSelfSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_DESCENDANT_OR_SELF);
    fFollowingSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_FOLLOWING);
    fFollowingSiblingSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_FOLLOWING_SIBLING);
    fNamespaceSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_NAMESPACE);
    fParentSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_PARENT);
    fPrecedingSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_PRECEDING);
    fPrecedingSiblingSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_PRECEDING_SIBLING);
    fSelfSymbol = fStringPool->addOrFind(XPathSymbols::fgSYMBOL_SELF);
}

// Token codes pass through here; the operands after them are added to the list directly.
void XPathScanner::addToken(ValueVectorOf<int>* const tokens, const int token)
{
    tokens->addElement(token);
}

// Consulted just where a name follows an operand; elsewhere "and" is an ordinary name.
int XPathScanner::operatorToken(const int nameId) const
{
    if (nameId == fAndSymbol)
        return OPERATOR_AND;
    if (nameId == fOrSymbol)
        return OPERATOR_OR;
    if (nameId == fModSymbol)
        return OPERATOR_MOD;
    if (nameId == fDivSymbol)
        return OPERATOR_DIV;
    return -1;
}

int XPathScanner::nodeTypeToken(const int nameId) const
{
    if (nameId == fCommentSymbol)
        return NODETYPE_COMMENT;
    if (nameId == fTextSymbol)
        return NODETYPE_TEXT;
    if (nameId == fPISymbol)
        return NODETYPE_PI;
    if (nameId == fNodeSymbol)
        return NODETYPE_NODE;
    return -1;
}

int XPathScanner::axisToken(const int nameId) const
{
    // The order must be that of the AXISNAME constants: fChildSymbol at index 3 yields
    // AXISNAME_ANCESTOR + 3. A new axis needs its place here, in the enumeration and in the loop
    // bound.
    const int axes[] = { fAncestorSymbol, fAncestorOrSelfSymbol, fAttributeSymbol, fChildSymbol, fDescendantSymbol,
        fDescendantOrSelfSymbol, fFollowingSymbol, fFollowingSiblingSymbol, fNamespaceSymbol, fParentSymbol,
        fPrecedingSymbol, fPrecedingSiblingSymbol, fSelfSymbol };
    for (int i = 0; i < 13; ++i) {
        if (nameId == axes[i])
            return AXISNAME_ANCESTOR + i;
    }
    return -1;
}

// Gives back the offset unchanged when no name starts there, or at endOffset; callers compare the
// two offsets to detect it.
unsigned int XPathScanner::scanNCName(const XMLCh* const data, const unsigned int endOffset, unsigned int currentOffset)
{
    if (currentOffset >= endOffset || !isNCNameStart(data[currentOffset]))
        return currentOffset;
    ++currentOffset;
    while (currentOffset < endOffset && isNCNameChar(data[currentOffset]))
        ++currentOffset;
    return currentOffset;
}

// Adds two operands for the NUMBER token its caller has added: the whole part, and the digits
// after the point read as an int. "12" and "12." both give 12 and 0. A run without digits counts
// as 0.
unsigned int XPathScanner::scanNumber(const XMLCh* const data, const unsigned int endOffset,
    unsigned int currentOffset, ValueVectorOf<int>* const tokens)
{
    const unsigned int intStart = currentOffset;
    while (currentOffset < endOffset && isDigit(data[currentOffset]))
        ++currentOffset;
    const int intPart = digitValue(data, intStart, currentOffset);
    int fraction = 0;
    if (currentOffset < endOffset && data[currentOffset] == '.') {
        const unsigned int fractionStart = ++currentOffset;
        while (currentOffset < endOffset && isDigit(data[currentOffset]))
            ++currentOffset;
        fraction = digitValue(data, fractionStart, currentOffset);
    }
    tokens->addElement(intPart);
    tokens->addElement(fraction);
    // Only a zero fraction goes through: "3.0" does, "3.25" throws after 3 and 25 were added.
    if (fraction != 0)
        ThrowXML(RuntimeException, XMLExcepts::FindSolution);
    return currentOffset;
}

// For ".//p:a | @id" the list gets PERIOD, OPERATOR_DOUBLE_SLASH, NAMETEST_QNAME with the ids of p
// and a, OPERATOR_UNION, ATSIGN, and NAMETEST_QNAME with -1 and the id of "id". The grammar is not
// checked: "a/" returns true, as does an empty range. On false, or when an exception leaves, the
// tokens added so far stay in the list.
bool XPathScanner::scanExpression(const XMLCh* const data, unsigned int currentOffset, const unsigned int endOffset,
    ValueVectorOf<int>* const tokens)
{
    // Whether the last token was an operand: then "*" multiplies and a
    // name is an operator name.
    bool operandPrecedes = false;
    for (;;) {
        while (currentOffset < endOffset && isSpace(data[currentOffset]))
            ++currentOffset;
        if (currentOffset >= endOffset)
            return true;

        const XMLCh ch = data[currentOffset];
        // 0 stands for no next character, so two-character tokens do not match at the end of the
        // range.
        const XMLCh next = currentOffset + 1 < endOffset ? data[currentOffset + 1] : 0;
        int single = -1;
        switch (ch) {
        case '(':
            single = OPEN_PAREN;
            break;
        case ')':
            single = CLOSE_PAREN;
            break;
        case '[':
            single = OPEN_BRACKET;
            break;
        case ']':
            single = CLOSE_BRACKET;
            break;
        case '@':
            single = ATSIGN;
            break;
        case ',':
            single = COMMA;
            break;
        case '|':
            single = OPERATOR_UNION;
            break;
        case '+':
            single = OPERATOR_PLUS;
            break;
        case '-':
            single = OPERATOR_MINUS;
            break;
        case '=':
            single = OPERATOR_EQUAL;
            break;
        default:
            break;
        }
        if (single >= 0) {
            addToken(tokens, single);
            // A closing bracket completes an operand, so "*" after "a[1]" multiplies.
            operandPrecedes = single == CLOSE_PAREN || single == CLOSE_BRACKET;
            ++currentOffset;
            continue;
        }

        // In the cases below, continue starts the next token, while the break in default goes on
        // to numbers and names.
        switch (ch) {
        case '!':
            if (next != '=')
                return false;
            addToken(tokens, OPERATOR_NOT_EQUAL);
            operandPrecedes = false;
            currentOffset += 2;
            continue;
        case '<':
        case '>': {
            const bool orEqual = next == '=';
            if (ch == '<')
                addToken(tokens, orEqual ? OPERATOR_LESS_EQUAL : OPERATOR_LESS);
            else
                addToken(tokens, orEqual ? OPERATOR_GREATER_EQUAL : OPERATOR_GREATER);
            operandPrecedes = false;
            currentOffset += orEqual ? 2 : 1;
            continue;
        }
        case '/': {
            const bool twice = next == '/';
            addToken(tokens, twice ? OPERATOR_DOUBLE_SLASH : OPERATOR_SLASH);
            operandPrecedes = false;
            currentOffset += twice ? 2 : 1;
            continue;
        }
        case ':':
            // A colon gets here when no name directly before it consumed it; a single one then
            // fits nothing.
            if (next != ':')
                return false;
            addToken(tokens, DOUBLE_COLON);
            operandPrecedes = false;
            currentOffset += 2;
            continue;
        case '*':
            // "* * *" becomes NAMETEST_ANY, OPERATOR_MULT, NAMETEST_ANY, the flag flipping at each
            // star.
            addToken(tokens, operandPrecedes ? OPERATOR_MULT : NAMETEST_ANY);
            operandPrecedes = !operandPrecedes;
            ++currentOffset;
            continue;
        case '.':
            if (currentOffset + 1 >= endOffset || next == '/' || next == '|') {
                addToken(tokens, PERIOD);
                operandPrecedes = true;
                ++currentOffset;
            } else if (next == '.') {
                addToken(tokens, DOUBLE_PERIOD);
                operandPrecedes = true;
                currentOffset += 2;
            } else if (isDigit(next)) {
                // The token first: a scanner that refuses numbers does so
                // before the number is read.
                addToken(tokens, NUMBER);
                operandPrecedes = true;
                // Starts at the period, so the whole part is empty: ".5" adds 0 and 5 before
                // scanNumber throws.
                currentOffset = scanNumber(data, endOffset, currentOffset, tokens);
            } else if (isSpace(next)) {
                ++currentOffset;
                while (currentOffset < endOffset && isSpace(data[currentOffset]))
                    ++currentOffset;
                if (currentOffset >= endOffset || data[currentOffset] == '|') {
                    addToken(tokens, PERIOD);
                    operandPrecedes = true;
                }
            } else {
                // Other characters after a period, as in ".a", throw instead of returning false.
                ThrowXML(XPathException, XMLExcepts::InvalidCharacterFollowingXpath);
            }
            continue;
        case '"':
        case '\'': {
            const unsigned int start = currentOffset + 1;
            unsigned int end = start;
            // Just the kind of quote that opened the literal closes it, so an apostrophe may stand
            // between double quotes. There is no escape, and a missing closing quote makes the
            // scan fail.
            while (end < endOffset && data[end] != ch)
                ++end;
            if (end >= endOffset)
                return false;
            addToken(tokens, LITERAL);
            tokens->addElement(internRange(fStringPool, data, start, end, tokens));
            operandPrecedes = true;
            currentOffset = end + 1;
            continue;
        }
        case '$': {
            const unsigned int nameStart = currentOffset + 1;
            unsigned int nameEnd = scanNCName(data, endOffset, nameStart);
            if (nameEnd == nameStart)
                return false;
            // "$x" adds -1 and the id of x, "$p:x" the ids of p and x. No white space is accepted
            // within the reference.
            int prefixId = -1;
            unsigned int localStart = nameStart;
            if (nameEnd < endOffset && data[nameEnd] == ':') {
                localStart = nameEnd + 1;
                const unsigned int localEnd = scanNCName(data, endOffset, localStart);
                if (localEnd == localStart)
                    return false;
                prefixId = internRange(fStringPool, data, nameStart, nameEnd, tokens);
                nameEnd = localEnd;
            }
            addToken(tokens, VARIABLE_REFERENCE);
            tokens->addElement(prefixId);
            tokens->addElement(internRange(fStringPool, data, localStart, nameEnd, tokens));
            operandPrecedes = true;
            currentOffset = nameEnd;
            continue;
        }
        default:
            break;
        }

        if (isDigit(ch)) {
            addToken(tokens, NUMBER);
            operandPrecedes = true;
            currentOffset = scanNumber(data, endOffset, currentOffset, tokens);
            continue;
        }
        if (ch < 0x80 && !isNCNameStart(ch))
            return false;

        // A name: an NCName, then maybe ":*", "::" or ":" and a local name.
        const unsigned int nameStart = currentOffset;
        const unsigned int nameEnd = scanNCName(data, endOffset, nameStart);
        if (nameEnd == nameStart)
            return false;
        currentOffset = nameEnd;
        bool isNamespaceTest = false;
        bool isAxis = false;
        int prefixId = -1;
        // These stay on the first name for "p:*" and "child::", so nameId is then the id of p or
        // of child. For "p:a" they move to a, and prefixId holds the id of p.
        unsigned int localStart = nameStart;
        unsigned int localEnd = nameEnd;
        if (currentOffset < endOffset && data[currentOffset] == ':') {
            if (currentOffset + 1 >= endOffset)
                return false;
            const XMLCh after = data[currentOffset + 1];
            if (after == '*') {
                isNamespaceTest = true;
                currentOffset += 2;
            } else if (after == ':') {
                isAxis = true;
                currentOffset += 2;
            } else {
                localStart = currentOffset + 1;
                localEnd = scanNCName(data, endOffset, localStart);
                if (localEnd == localStart)
                    return false;
                prefixId = internRange(fStringPool, data, nameStart, nameEnd, tokens);
                currentOffset = localEnd;
            }
        }
        // Lets "text ()" and "child ::a" be read like the forms without the space.
        while (currentOffset < endOffset && isSpace(data[currentOffset]))
            ++currentOffset;

        const int nameId = internRange(fStringPool, data, localStart, localEnd, tokens);
        // After an operand a name has to be an operator: "a and b" works, "a b" fails. This comes
        // before the test for "(", so that "a and (b)" is not taken for a function call.
        if (operandPrecedes) {
            const int op = prefixId == -1 && !isNamespaceTest && !isAxis ? operatorToken(nameId) : -1;
            if (op < 0)
                return false;
            addToken(tokens, op);
            operandPrecedes = false;
            continue;
        }
        if (currentOffset < endOffset && data[currentOffset] == '(' && !isNamespaceTest && !isAxis) {
            // "text()" gives NODETYPE_TEXT; with a prefix, or a name that is no node type, it is
            // FUNCTION_NAME with prefix id and name id. The parenthesis is consumed here in both
            // cases.
            const int nodeType = prefixId == -1 ? nodeTypeToken(nameId) : -1;
            if (nodeType >= 0) {
                addToken(tokens, nodeType);
            } else {
                addToken(tokens, FUNCTION_NAME);
                tokens->addElement(prefixId);
                tokens->addElement(nameId);
            }
            addToken(tokens, OPEN_PAREN);
            operandPrecedes = false;
            ++currentOffset;
            continue;
        }
        // The "::" is found here when white space separates it from the name.
        if (!isAxis && currentOffset + 1 < endOffset && data[currentOffset] == ':' && data[currentOffset + 1] == ':') {
            isAxis = true;
            currentOffset += 2;
        }
        if (isAxis) {
            // An unknown axis, or one with a prefix, fails. For "child::a" just the axis and
            // DOUBLE_COLON are added, and a is read in the next turn.
            const int axis = prefixId == -1 && !isNamespaceTest ? axisToken(nameId) : -1;
            if (axis < 0)
                return false;
            addToken(tokens, axis);
            addToken(tokens, DOUBLE_COLON);
            operandPrecedes = false;
            continue;
        }
        if (isNamespaceTest) {
            // For "p:*" the single operand is the id of p.
            addToken(tokens, NAMETEST_NAMESPACE);
            tokens->addElement(nameId);
        } else {
            addToken(tokens, NAMETEST_QNAME);
            tokens->addElement(prefixId);
            tokens->addElement(nameId);
        }
        operandPrecedes = true;
    }
}

} // namespace tolvar
