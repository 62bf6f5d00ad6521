// The value of an XML Schema double or float: a number, or one of the
// special values "-INF", "INF" and "NaN". Reads the text, orders two values
// and gives the text for messages; the subclasses say how a number is
// rounded.
#ifndef TOLVAR_UTIL_XMLABSTRACTDOUBLEFLOAT_HPP
#define TOLVAR_UTIL_XMLABSTRACTDOUBLEFLOAT_HPP

#include <tolvar/util/XMLNumber.hpp>

namespace tolvar {

class MemoryManager;

class XMLAbstractDoubleFloat : public XMLNumber {
public:
    // The kinds below NORMAL are the special values.
    enum LiteralType : unsigned char { NEG_INF = 0, POS_INF = 1, NOT_A_NUMBER = 2, NORMAL = 4 };

    ~XMLAbstractDoubleFloat() override;

    XMLCh* toString() const override;
    const XMLCh* getRawData() const override { return fRawData; }
    // The text, followed by what it became when it was out of range:
    // "1e400 (INF)".
    const XMLCh* getFormattedString() const override;
    int getSign() const override { return fSign; }

    // -1, 0, 1, or 2 when the two have no order (NaN against a number);
    // NaN equals NaN and -0 equals 0. NumberFormatException 258 when either
    // is null.
    static int compareValues(const XMLAbstractDoubleFloat* const lValue, const XMLAbstractDoubleFloat* const rValue);

    // Throws what reading the text as a value would throw, without working
    // the value out: all that a type without bounds or enumeration needs.
    static void checkLexicalForm(const XMLCh* const strValue);

    double getValue() const { return fValue; }
    LiteralType getKind() const { return fKind; }
    // Whether the text was out of range and the value became 0 or an
    // infinity.
    bool isDataConverted() const { return fDataConverted; }

protected:
    explicit XMLAbstractDoubleFloat(MemoryManager* const manager);

    // Throws NumberFormatException 254 for a null or empty text, 255 for
    // white space only and 257 for a text that is not a number. Zeros
    // written without an exponent have the sign 0.
    void init(const XMLCh* const strValue, const TextStorage storage);
    // Reads a number, as chars without a leading '+', into the value.
    virtual void checkBoundary(const char* const strValue) = 0;
    // What checkBoundary does: the nearest double, or the nearest float.
    void convert(const char* const strValue, const bool toFloat);

    static int compareSpecial(const XMLAbstractDoubleFloat* const specialValue, const XMLAbstractDoubleFloat* const other);

private:
    XMLCh* formatString() const;

    double fValue;
    LiteralType fKind;
    bool fDataConverted;
    bool fRawDataOwned;
    int fSign;
    const XMLCh* fRawData;
    mutable XMLCh* fFormattedString;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
