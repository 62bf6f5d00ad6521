// The lexer of XPath expressions: turns the text of an expression into a
// vector of integer tokens, some followed by the pool ids of names and
// literals or by the two parts of a number. Names and keywords are interned
// in a string pool the caller owns. Every token goes through addToken, so a
// subclass can refuse the ones it does not support as they come.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_XPATHSCANNER_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_XPATHSCANNER_HPP

#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLStringPool;

class XPathScanner : public XMemory {
public:
    enum TokenTypes {
        OPEN_PAREN = 0,
        CLOSE_PAREN = 1,
        OPEN_BRACKET = 2,
        CLOSE_BRACKET = 3,
        PERIOD = 4,
        DOUBLE_PERIOD = 5,
        ATSIGN = 6,
        COMMA = 7,
        DOUBLE_COLON = 8,
        NAMETEST_ANY = 9,
        // Followed by the prefix's pool id.
        NAMETEST_NAMESPACE = 10,
        // Followed by the prefix's pool id (-1 without a prefix) and the
        // local name's; so are FUNCTION_NAME and VARIABLE_REFERENCE.
        NAMETEST_QNAME = 11,
        NODETYPE_COMMENT = 12,
        NODETYPE_TEXT = 13,
        NODETYPE_PI = 14,
        NODETYPE_NODE = 15,
        OPERATOR_AND = 16,
        OPERATOR_OR = 17,
        OPERATOR_MOD = 18,
        OPERATOR_DIV = 19,
        OPERATOR_MULT = 20,
        OPERATOR_SLASH = 21,
        OPERATOR_DOUBLE_SLASH = 22,
        OPERATOR_UNION = 23,
        OPERATOR_PLUS = 24,
        OPERATOR_MINUS = 25,
        OPERATOR_EQUAL = 26,
        OPERATOR_NOT_EQUAL = 27,
        OPERATOR_LESS = 28,
        OPERATOR_LESS_EQUAL = 29,
        OPERATOR_GREATER = 30,
        OPERATOR_GREATER_EQUAL = 31,
        FUNCTION_NAME = 32,
        AXISNAME_ANCESTOR = 33,
        AXISNAME_ANCESTOR_OR_SELF = 34,
        AXISNAME_ATTRIBUTE = 35,
        AXISNAME_CHILD = 36,
        AXISNAME_DESCENDANT = 37,
        AXISNAME_DESCENDANT_OR_SELF = 38,
        AXISNAME_FOLLOWING = 39,
        AXISNAME_FOLLOWING_SIBLING = 40,
        AXISNAME_NAMESPACE = 41,
        AXISNAME_PARENT = 42,
        AXISNAME_PRECEDING = 43,
        AXISNAME_PRECEDING_SIBLING = 44,
        AXISNAME_SELF = 45,
        // Followed by the pool id of the text between the quotes.
        LITERAL = 46,
        // Followed by the integer part and the fraction's digits read as
        // an integer.
        NUMBER = 47,
        VARIABLE_REFERENCE = 48
    };

    // Interns the keywords in the pool, which must outlive the scanner.
    explicit XPathScanner(XMLStringPool* const stringPool);
    virtual ~XPathScanner();

    XPathScanner(const XPathScanner&) = delete;
    XPathScanner& operator=(const XPathScanner&) = delete;

    // Appends the tokens of data[currentOffset, endOffset) to tokens: true
    // when the text was read to its end, false at a lexical error (what
    // came before it stays in the vector).
    bool scanExpression(const XMLCh* const data, unsigned int currentOffset, const unsigned int endOffset,
        ValueVectorOf<int>* const tokens);

    // The index after the NCName that starts at currentOffset; currentOffset
    // itself when none starts there.
    unsigned int scanNCName(const XMLCh* const data, const unsigned int endOffset, unsigned int currentOffset);
    // Appends the integer part and the fraction of the number at
    // currentOffset and returns the index after it; a fraction other than
    // zero throws RuntimeException.
    unsigned int scanNumber(const XMLCh* const data, const unsigned int endOffset, unsigned int currentOffset,
        ValueVectorOf<int>* const tokens);

protected:
    virtual void addToken(ValueVectorOf<int>* const tokens, const int token);

private:
    void init();
    // The token of a name that stands where an operator is expected, or
    // -1 when the name is none of them.
    int operatorToken(const int nameId) const;
    int nodeTypeToken(const int nameId) const;
    int axisToken(const int nameId) const;

    int fAndSymbol;
    int fOrSymbol;
    int fModSymbol;
    int fDivSymbol;
    int fCommentSymbol;
    int fTextSymbol;
    int fPISymbol;
    int fNodeSymbol;
    int fAncestorSymbol;
    int fAncestorOrSelfSymbol;
    int fAttributeSymbol;
    int fChildSymbol;
    int fDescendantSymbol;
    int fDescendantOrSelfSymbol;
    int fFollowingSymbol;
    int fFollowingSiblingSymbol;
    int fNamespaceSymbol;
    int fParentSymbol;
    int fPrecedingSymbol;
    int fPrecedingSiblingSymbol;
    int fSelfSymbol;
    XMLStringPool* fStringPool;
};

} // namespace tolvar

#endif
