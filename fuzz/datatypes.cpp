// The datatype validators over arbitrary text: every value is accepted or
// refused with an XMLException, never anything worse, and what the types
// answer hangs together: a list is valid when each of its items is, a
// union when one of its members accepts, a token when it is collapsed, an
// NCName is a Name, anyURI agrees with XMLUri::isValidURI, and equal binary
// values compare as 0 in either order. A third line gives a derived type
// its facets, which must be made or refused and then check the value.
// Input: two values and a facet line separated by line feeds, one unit per
// byte; the facet line's first byte picks the facet.
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUri.hpp>
#include <tolvar/validators/datatype/AnyURIDatatypeValidator.hpp>
#include <tolvar/validators/datatype/Base64BinaryDatatypeValidator.hpp>
#include <tolvar/validators/datatype/BooleanDatatypeValidator.hpp>
#include <tolvar/validators/datatype/HexBinaryDatatypeValidator.hpp>
#include <tolvar/validators/datatype/ListDatatypeValidator.hpp>
#include <tolvar/validators/datatype/NCNameDatatypeValidator.hpp>
#include <tolvar/validators/datatype/NOTATIONDatatypeValidator.hpp>
#include <tolvar/validators/datatype/NameDatatypeValidator.hpp>
#include <tolvar/validators/datatype/QNameDatatypeValidator.hpp>
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>

#include "support/FuzzSupport.hpp"

#include <cstdint>
#include <memory>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

// Made once for the run, as the built-in registry will hold them.
struct Types {
    // Order matters: each derived type is built from a field set just above it, so string comes
    // before normalizedString, then token, then nmtoken, name and ncname. The list and the union
    // reuse the same nmtoken object that checkOneValue asks directly, which lets their answers be
    // compared with its own.
    Types()
    {
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
        string = new StringDatatypeValidator(manager);
        normalizedString = string->newInstance(facet(u"whiteSpace", u"replace"), 0, 0, manager);
        token = normalizedString->newInstance(facet(u"whiteSpace", u"collapse"), 0, 0, manager);
        nmtoken = token->newInstance(facet(u"pattern", u"\\c+"), 0, 0, manager);
        nmtokens = new ListDatatypeValidator(nmtoken, 0, 0, 0, manager);
        name = new NameDatatypeValidator(token, 0, 0, 0, manager);
        ncname = new NCNameDatatypeValidator(name, 0, 0, 0, manager);
        boolean = new BooleanDatatypeValidator(manager);
        // boolean and nmtoken stay reachable through their own fields, and nmtoken is also the
        // list's item type, so the vector must not be what deletes them.
        RefVectorOf<DatatypeValidator>* const members = new RefVectorOf<DatatypeValidator>(2, false, manager);
        members->addElement(boolean);
        members->addElement(nmtoken);
        booleanOrToken = new UnionDatatypeValidator(members, 0, manager);
        uri = new AnyURIDatatypeValidator(manager);
        qname = new QNameDatatypeValidator(manager);
        notation = new NOTATIONDatatypeValidator(manager);
        hex = new HexBinaryDatatypeValidator(manager);
        base64 = new Base64BinaryDatatypeValidator(manager);
        uriBase = new XMLUri(AnyURIDatatypeValidator::fgBaseURIText, manager);
    }

    // Builds a table holding a single facet, to be passed straight to newInstance.
    static RefHashTableOf<KVStringPair>* facet(const char16_t* key, const char16_t* value)
    {
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
        RefHashTableOf<KVStringPair>* const table = new RefHashTableOf<KVStringPair>(3, true, manager);
        // The + 1 takes the terminating zero along, so u"replace" with its 7 units gives 8
        // elements. Going through a vector also converts each unit to XMLCh.
        std::vector<XMLCh> k(key, key + std::char_traits<char16_t>::length(key) + 1);
        std::vector<XMLCh> v(value, value + std::char_traits<char16_t>::length(value) + 1);
        KVStringPair* const pair = new KVStringPair(k.data(), v.data(), manager);
        // k is gone once this function returns, so the table is keyed by the string the pair hands
        // out, which lives as long as the entry itself.
        table->put(pair->getKey(), pair);
        return table;
    }

    DatatypeValidator* string;
    DatatypeValidator* normalizedString;
    DatatypeValidator* token;
    DatatypeValidator* nmtoken;
    ListDatatypeValidator* nmtokens;
    DatatypeValidator* name;
    DatatypeValidator* ncname;
    DatatypeValidator* boolean;
    UnionDatatypeValidator* booleanOrToken;
    DatatypeValidator* uri;
    DatatypeValidator* qname;
    DatatypeValidator* notation;
    DatatypeValidator* hex;
    DatatypeValidator* base64;
    XMLUri* uriBase;
};

// Turns validate's way of refusing, a thrown XMLException, into false. Any other exception passes
// through and ends the run, which is how something worse than a refusal gets noticed.
bool accepts(DatatypeValidator* const type, const XMLCh* const value)
{
    try {
        type->validate(value);
    } catch (const XMLException&) {
        return false;
    }
    return true;
}

void checkOneValue(Types& types, const XMLCh* const value)
{
    const std::string shown = show(value);
    const bool nmtoken = accepts(types.nmtoken, value);
    const bool boolean = accepts(types.boolean, value);
    check(accepts(types.booleanOrToken, value) == (boolean || nmtoken), "a union accepts what a member accepts",
        shown);
    check(accepts(types.token, value) == XMLString::isWSCollapsed(value), "a token is a collapsed text", shown);
    check(accepts(types.normalizedString, value) == XMLString::isWSReplaced(value),
        "a normalized string holds no tab or line end", shown);
    // This holds one way only: a:b is a Name but no NCName and passes the check, while an NCName
    // that is refused as a Name fails it.
    check(!accepts(types.ncname, value) || accepts(types.name, value), "an NCName is a Name", shown);

    std::unique_ptr<RefArrayVectorOf<XMLCh>> items(ListDatatypeValidator::tokenize(value, XMLPlatformUtils::fgMemoryManager));
    // Starting from true means that a value without items is expected to be a valid list. The loop
    // stops at the first refused item, since one is enough to decide.
    bool allItems = true;
    for (unsigned int i = 0; i < items->size() && allItems; ++i)
        allItems = accepts(types.nmtoken, items->elementAt(i));
    check(accepts(types.nmtokens, value) == allItems, "a list is valid when each item is", shown);

    // The empty value is expected to be accepted without asking isValidURI, which the short
    // circuit skips.
    check(accepts(types.uri, value) == (!*value || XMLUri::isValidURI(types.uriBase, value)),
        "anyURI accepts the references that resolve against its base", shown);
    // The answers for these two are dropped; the calls only show that nothing but an XMLException
    // comes out.
    accepts(types.qname, value);
    accepts(types.notation, value);
    for (DatatypeValidator* const binary : { types.hex, types.base64 }) {
        if (accepts(binary, value))
            check(binary->compare(value, value) == 0, "a binary value equals itself", shown);
    }
}

void checkTwoValues(Types& types, const XMLCh* const left, const XMLCh* const right)
{
    // The braced list needs a single element type, hence the cast of the list validator to its
    // base class.
    for (DatatypeValidator* const type : { types.hex, types.base64, static_cast<DatatypeValidator*>(types.nmtokens) }) {
        // Order is only checked between values the type accepts, so compare never sees a refused
        // one here.
        if (!accepts(type, left) || !accepts(type, right))
            continue;
        const int forward = type->compare(left, right);
        const int backward = type->compare(right, left);
        // Only signs count: -1 forward and 1 backward pass, as would -3 and 1, while -1 both ways
        // or 1 both ways fail.
        check((forward == 0) == (backward == 0) && (forward < 0) == (backward > 0),
            "values compare the other way round in the other order", show(left) + " | " + show(right));
    }
    // Not guarded by accepts, so compare must also cope with values that no member takes. With no
    // greater or less to report, only 0 and -1 are allowed.
    const int unionForward = types.booleanOrToken->compare(left, right);
    check(unionForward == 0 || unionForward == -1, "a union's values are equal or not");
}

// A derived type with one facet from the third line: made or refused, and
// when made it checks the first value without anything worse than a
// refusal.
void checkFacet(Types& types, const Text& facetLine, const XMLCh* const value)
{
    static const char16_t* const kKeys[] = { u"length", u"minLength", u"maxLength", u"pattern", u"whiteSpace",
        u"fixed", u"totalDigits" };
    // The remainder picks the key: b is 98, and 98 % 7 is 0, so the line b5 means length with the
    // value 5. Adding or reordering keys changes what existing inputs test.
    const unsigned int which = facetLine[0] % (sizeof(kKeys) / sizeof(kKeys[0]));
    const XMLCh* const text = facetLine.size() > 1 ? facetLine.data() + 1 : facetLine.data();
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // The same facet is tried on every base, fitting or not; totalDigits, for one, belongs to
    // decimal types in XML Schema, so refusals are an ordinary outcome.
    for (DatatypeValidator* const base : { types.string, types.token, static_cast<DatatypeValidator*>(types.nmtokens),
             types.hex, types.boolean, static_cast<DatatypeValidator*>(types.booleanOrToken) }) {
        std::vector<XMLCh> key(kKeys[which], kKeys[which] + std::char_traits<char16_t>::length(kKeys[which]) + 1);
        // A new table for each base, because the previous one was handed to newInstance.
        RefHashTableOf<KVStringPair>* const facets = new RefHashTableOf<KVStringPair>(3, true, manager);
        KVStringPair* const pair = new KVStringPair(key.data(), text, manager);
        facets->put(pair->getKey(), pair);
        std::unique_ptr<DatatypeValidator> derived;
        try {
            derived.reset(base->newInstance(facets, 0, 0, manager));
        } catch (const XMLException&) {
            // derived is still null after a refusal, so the calls below must be skipped.
            continue;
        }
        accepts(derived.get(), value);
        // The second call meets whatever state the first left in the same validator. The two
        // answers are not compared.
        accepts(derived.get(), value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    // Built on the first input, after startLibrary because the constructor reads the platform's
    // memory manager, and then kept for all later inputs. Checks must therefore leave these shared
    // types unchanged, or one input's result would depend on those before it.
    static Types* types = new Types();
    // The three entries are indexed below without a size check, so lines must supply all of them
    // even for short or empty data.
    const std::vector<Text> input = lines(data, size, 3, true);
    checkOneValue(*types, input[0].data());
    checkTwoValues(*types, input[0].data(), input[1].data());
    checkFacet(*types, input[2], input[0].data());
    return 0;
}
