// Base of every simple-type validator: one object stands for one simple
// type and checks (validate) and orders (compare) its lexical values. It
// points at the validator of its base type, owns its facet table, pattern
// text, compiled pattern and type name, and makes restrictions of itself
// (newInstance).
#ifndef TOLVAR_VALIDATORS_DATATYPE_DATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_DATATYPEVALIDATOR_HPP

#include <tolvar/util/KVStringPair.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;
class RegularExpression;

class DatatypeValidator : public XMemory {
public:
    enum ValidatorType : unsigned char {
        String,
        AnyURI,
        QName,
        Name,
        NCName,
        Boolean,
        Float,
        Double,
        Decimal,
        HexBinary,
        Base64Binary,
        Duration,
        DateTime,
        Date,
        Time,
        MonthDay,
        YearMonth,
        Year,
        Month,
        Day,
        ID,
        IDREF,
        ENTITY,
        NOTATION,
        List,
        Union,
        AnySimpleType
    };

    // Facet bits of fFacetsDefined and fFixed. The schema traversal hands
    // the fixed facets over as the decimal text of these bits, so the values
    // are part of its interface with the validators.
    static constexpr int FACET_LENGTH = 0x0001;
    static constexpr int FACET_MINLENGTH = 0x0002;
    static constexpr int FACET_MAXLENGTH = 0x0004;
    static constexpr int FACET_PATTERN = 0x0008;
    static constexpr int FACET_ENUMERATION = 0x0010;
    static constexpr int FACET_MAXINCLUSIVE = 0x0020;
    static constexpr int FACET_MAXEXCLUSIVE = 0x0040;
    static constexpr int FACET_MININCLUSIVE = 0x0080;
    static constexpr int FACET_MINEXCLUSIVE = 0x0100;
    static constexpr int FACET_TOTALDIGITS = 0x0200;
    static constexpr int FACET_FRACTIONDIGITS = 0x0400;
    static constexpr int FACET_WHITESPACE = 0x4000;

    // White-space kinds.
    static constexpr short PRESERVE = 0;
    static constexpr short REPLACE = 1;
    static constexpr short COLLAPSE = 2;

    virtual ~DatatypeValidator();

    virtual short getWSFacet() const;
    virtual bool isAtomic() const;
    virtual RefArrayVectorOf<XMLCh>* getEnumString() const = 0;
    // Throws InvalidDatatypeValueException when the value is not valid.
    virtual void validate(const XMLCh* const content) = 0;
    // Whether toCheck is this validator or has it in its base chain.
    virtual bool isSubstitutableBy(const DatatypeValidator* const toCheck);
    virtual int compare(const XMLCh* const value1, const XMLCh* const value2);
    // A validator of the same class whose base is this one; it owns the
    // facet table and enums in every case, also when it throws.
    virtual DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager) = 0;

    // "uri,local" or a bare local name (then the XML Schema namespace).
    void setTypeName(const XMLCh* const typeName);
    // A null URI is the empty one.
    void setTypeName(const XMLCh* const name, const XMLCh* const uri);

    // The white-space kind as it appears in messages.
    static const XMLCh* getWSstring(const short theType);

    ValidatorType getType() const { return fType; }
    DatatypeValidator* getBaseValidator() const { return fBaseValidator; }
    RefHashTableOf<KVStringPair>* getFacets() const { return fFacets; }
    int getFinalSet() const { return fFinalSet; }
    int getFacetsDefined() const { return fFacetsDefined; }
    int getFixed() const { return fFixed; }
    const XMLCh* getPattern() const { return fPattern; }
    RegularExpression* getRegex() const { return loadInstalled(fRegex); }
    // True once the compiled pattern is known to match no text that holds
    // a space, tab, line feed or carriage return.
    bool getPatternExcludesSpaces() const { return __atomic_load_n(&fPatternExcludesSpaces, __ATOMIC_RELAXED); }
    bool getAnonymous() const { return fAnonymous; }
    const XMLCh* getTypeLocalName() const { return fTypeLocalName; }
    const XMLCh* getTypeUri() const { return fTypeUri; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    void setAnonymous() { fAnonymous = true; }
    void setFacetsDefined(const int facets) { fFacetsDefined |= facets; }
    void setFixed(const int fixed) { fFixed |= fixed; }
    // Also drops a pattern compiled from the old text.
    void setPattern(const XMLCh* const pattern);
    // Adopts the expression and deletes the one held before.
    void setRegex(RegularExpression* const regex);

    DatatypeValidator(const DatatypeValidator&) = delete;
    DatatypeValidator& operator=(const DatatypeValidator&) = delete;

protected:
    DatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facetsTable,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    void cleanUp();

    // The fixed facets, given as the decimal text of their bits:
    // InvalidDatatypeFacetException 226 when the text is no unsigned number.
    void assignFixedFacet(const XMLCh* const value);

    // For types that take no facet but the pattern: reads the facet table,
    // refusing any other facet with InvalidDatatypeFacetException 164.
    void assignPatternFacetOnly();

    // The pattern facet, when this type has one: compiles it on first use
    // (InvalidDatatypeValueException 292 when it does not compile, and it is
    // tried again next time) and throws 231 when content does not match.
    void checkPattern(const XMLCh* const content)
    {
        if ((fFacetsDefined & FACET_PATTERN) && fPattern)
            matchPattern(content);
    }
    // The compiled pattern, made once even when several threads ask at once.
    RegularExpression* compiledPattern()
    {
        RegularExpression* const installed = loadInstalled(fRegex);
        return installed ? installed : compilePattern();
    }

    // 0 when the texts are equal (null counts as empty), else -1: the order
    // of types whose values are only equal or not.
    static int compareForEquality(const XMLCh* const value1, const XMLCh* const value2);

    MemoryManager* fMemoryManager;
    bool fAnonymous;
    int fFinalSet;
    int fFacetsDefined;
    int fFixed;
    ValidatorType fType;
    DatatypeValidator* fBaseValidator;
    RefHashTableOf<KVStringPair>* fFacets;
    XMLCh* fPattern;

private:
    void matchPattern(const XMLCh* const content);
    RegularExpression* compilePattern();

    RegularExpression* fRegex;
    bool fPatternExcludesSpaces;
    XMLCh* fTypeName;
    const XMLCh* fTypeLocalName;
    const XMLCh* fTypeUri;
};

} // namespace tolvar

#endif
