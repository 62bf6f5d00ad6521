// Parses patterns of the XML Schema dialect (the pattern facet's syntax) on
// the grammar of RegxParser: groups that do not capture, no anchors, no
// back references and no "(?" forms but comments; character classes with
// subtraction; the escapes of XML Schema. What the dialect lacks throws
// RuntimeException NotSupported.
#ifndef TOLVAR_UTIL_REGX_PARSERFORXMLSCHEMA_HPP
#define TOLVAR_UTIL_REGX_PARSERFORXMLSCHEMA_HPP

#include <tolvar/util/regx/RegxParser.hpp>

namespace tolvar {

class ParserForXMLSchema : public RegxParser {
public:
    explicit ParserForXMLSchema(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~ParserForXMLSchema() override;

protected:
    bool checkQuestion(const int off) override;
    int decodeEscaped() override;
    Token* processCaret() override;
    Token* processDollar() override;
    Token* processLook(const unsigned short tkType) override;
    Token* processBacksolidus_A() override;
    Token* processBacksolidus_z() override;
    Token* processBacksolidus_Z() override;
    Token* processBacksolidus_b() override;
    Token* processBacksolidus_B() override;
    Token* processBacksolidus_lt() override;
    Token* processBacksolidus_gt() override;
    Token* processBacksolidus_c() override;
    Token* processBacksolidus_C() override;
    Token* processBacksolidus_i() override;
    Token* processBacksolidus_I() override;
    Token* processBacksolidus_g() override;
    Token* processBacksolidus_X() override;
    Token* processBackReference() override;
    Token* processStar(Token* const tok) override;
    Token* processPlus(Token* const tok) override;
    Token* processQuestion(Token* const tok) override;
    Token* processParen() override;
    Token* processParen2() override;
    Token* processCondition() override;
    Token* processModifiers() override;
    Token* processIndependent() override;
    RangeToken* parseCharacterClass(const bool useNRange) override;
    RangeToken* parseSetOperations() override;
    int processCInCharacterClass(RangeToken* const tok, const int ch) override;
    RangeToken* getTokenForShorthand(const int ch) override;

private:
    Token* shorthandAtom();
    [[noreturn]] static void notSupported();
};

} // namespace tolvar

#endif
