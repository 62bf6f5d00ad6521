/*
 * Builds simple-type validators and keeps them in registries that find them by name and own them:
 * one shared by the process for the XML Schema built-ins, one inside each factory. The built-ins
 * are put into a private table, primitives first and then rows of facets with bases ahead of
 * derived types, and a single compare-and-swap makes the finished table visible. Later types come
 * from derive or from a union constructor and pass through registerValidator, which sets a
 * displaced validator aside instead of deleting it. Lookups build nothing, so
 * expandRegistryToFullSchemaSet has to run before they can find the built-ins.
 */
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>

#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/AnySimpleTypeDatatypeValidator.hpp>
#include <tolvar/validators/datatype/AnyURIDatatypeValidator.hpp>
#include <tolvar/validators/datatype/Base64BinaryDatatypeValidator.hpp>
#include <tolvar/validators/datatype/BooleanDatatypeValidator.hpp>
#include <tolvar/validators/datatype/DateDatatypeValidator.hpp>
#include <tolvar/validators/datatype/DateTimeDatatypeValidator.hpp>
#include <tolvar/validators/datatype/DayDatatypeValidator.hpp>
#include <tolvar/validators/datatype/DecimalDatatypeValidator.hpp>
#include <tolvar/validators/datatype/DoubleDatatypeValidator.hpp>
#include <tolvar/validators/datatype/DurationDatatypeValidator.hpp>
#include <tolvar/validators/datatype/ENTITYDatatypeValidator.hpp>
#include <tolvar/validators/datatype/FloatDatatypeValidator.hpp>
#include <tolvar/validators/datatype/HexBinaryDatatypeValidator.hpp>
#include <tolvar/validators/datatype/IDDatatypeValidator.hpp>
#include <tolvar/validators/datatype/IDREFDatatypeValidator.hpp>
#include <tolvar/validators/datatype/ListDatatypeValidator.hpp>
#include <tolvar/validators/datatype/MonthDatatypeValidator.hpp>
#include <tolvar/validators/datatype/MonthDayDatatypeValidator.hpp>
#include <tolvar/validators/datatype/NCNameDatatypeValidator.hpp>
#include <tolvar/validators/datatype/NOTATIONDatatypeValidator.hpp>
#include <tolvar/validators/datatype/NameDatatypeValidator.hpp>
#include <tolvar/validators/datatype/QNameDatatypeValidator.hpp>
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>
#include <tolvar/validators/datatype/TimeDatatypeValidator.hpp>
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>
#include <tolvar/validators/datatype/YearDatatypeValidator.hpp>
#include <tolvar/validators/datatype/YearMonthDatatypeValidator.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include <cstddef>

namespace tolvar {

namespace {

// Enlisted with reinitRegistry by the thread that installs the built-in registry; before that
// there is nothing to clean up.
CleanupEntry gBuiltInRegistryCleanup;

// Validators displaced from the built-in registry by a second registration
// of their name; deleted with the registry.
RefVectorOf<DatatypeValidator>* gRetiredBuiltIns = 0;

// A bucket count, not a limit: the built-in fill alone registers 40 names, so some buckets hold
// several. Both kinds of registry use it.
constexpr unsigned int kRegistryBuckets = 29;

// A zero-terminated XMLCh copy of a UTF-16 literal, made at compile time.
template <std::size_t N>
struct Units {
    // N counts the literal's closing zero: units(u"-1") has N = 3 and holds '-', '1' and 0.
    XMLCh text[N];
};

// Converts unit by unit because a constant expression may not reinterpret a char16_t array as an
// XMLCh array. N is deduced from the literal, so callers give no length.
template <std::size_t N>
constexpr Units<N> units(const char16_t (&literal)[N])
{
    // The braces zero the array; before C++20 a constexpr function may not leave a local
    // uninitialised.
    Units<N> result {};
    for (std::size_t i = 0; i < N; ++i)
        result.text[i] = static_cast<XMLCh>(literal[i]);
    return result;
}

// One or more XML name characters, which \c stands for in XML Schema patterns; the second
// backslash is only C++ escaping.
constexpr auto kNmtokenPattern = units(u"\\c+");
// One to eight letters, then any number of hyphenated groups of one to eight letters or digits:
// "en" and "en-US" match, "en-" does not.
constexpr auto kLanguagePattern = units(u"([a-zA-Z]{1,8})(-[a-zA-Z0-9]{1,8})*");
// An optional sign and at least one digit. It works on the text, so "1.0" is refused although its
// value is whole.
constexpr auto kIntegerPattern = units(u"[+\\-]?[0-9]+");
// Serves as the fractionDigits value of integer, as an inclusive bound on either side of zero, and
// as the sample for integer's first check.
constexpr auto kZero = units(u"0");
// The minimum of positiveInteger and the minLength of the built-in list types.
constexpr auto kOne = units(u"1");
constexpr auto kMinusOne = units(u"-1");
// Bounds are kept as text because facet values are strings. The signed ones are those of two's
// complement: 2^63 - 1 here and -2^63 below, down to 127 and -128 for a byte.
constexpr auto kLongMax = units(u"9223372036854775807");
constexpr auto kLongMin = units(u"-9223372036854775808");
constexpr auto kIntMax = units(u"2147483647");
constexpr auto kIntMin = units(u"-2147483648");
constexpr auto kShortMax = units(u"32767");
constexpr auto kShortMin = units(u"-32768");
constexpr auto kByteMax = units(u"127");
constexpr auto kByteMin = units(u"-128");
// 2^64 - 1, the largest unsigned 64-bit value; the unsigned maxima below are 2^32 - 1, 2^16 - 1
// and 2^8 - 1.
constexpr auto kULongMax = units(u"18446744073709551615");
constexpr auto kUIntMax = units(u"4294967295");
constexpr auto kUShortMax = units(u"65535");
constexpr auto kUByteMax = units(u"255");
// Texts that run the first check of a type with a lazily made part (a
// compiled pattern, anyURI's base), so the registry is complete before
// any other thread sees it.
constexpr auto kSampleName = units(u"a");
// Has to match kLanguagePattern, as it is run through the language validator during the fill.
constexpr auto kSampleLanguage = units(u"en");

// Holds pointers only, so both texts must live as long as the row. A null name marks an unused
// slot and ends the list for makeFacets.
struct FacetText {
    const XMLCh* name;
    const XMLCh* value;
};

// A built-in restriction: its name, its base's, the facet table's size and
// up to two facets.
struct Restriction {
    const XMLCh* name;
    // Looked up in the registry being filled, so this type must already be registered when the row
    // is applied.
    const XMLCh* base;
    unsigned int buckets;
    // Filled from the front: makeFacets stops at the first null name, so a facet placed after an
    // empty slot would be ignored.
    FacetText facets[2];
};

// Applied from top to bottom, so a base has to stand above the types that use it: token rests on
// normalizedString and tightens its whiteSpace from replace to collapse.
const Restriction kRestrictions[] = {
    { SchemaSymbols::fgDT_NORMALIZEDSTRING, SchemaSymbols::fgDT_STRING, 3,
        { { SchemaSymbols::fgELT_WHITESPACE, SchemaSymbols::fgWS_REPLACE }, { 0, 0 } } },
    { SchemaSymbols::fgDT_TOKEN, SchemaSymbols::fgDT_NORMALIZEDSTRING, 3,
        { { SchemaSymbols::fgELT_WHITESPACE, SchemaSymbols::fgWS_COLLAPSE }, { 0, 0 } } },
};

// Kept apart from the other tables because the fill needs the resulting validator again, as the
// item type of the NMTOKENS list.
const Restriction kTokenRestrictions[] = {
    { XMLUni::fgNmTokenString, SchemaSymbols::fgDT_TOKEN, 3,
        { { SchemaSymbols::fgELT_PATTERN, kNmtokenPattern.text },
            { SchemaSymbols::fgELT_WHITESPACE, SchemaSymbols::fgWS_COLLAPSE } } },
};

// Holds language as well as the types descending from decimal. A row states only what it adds to
// its base: fgDT_UBYTE sets a maximum of 255, while the minimum of 0 stands in the
// fgDT_NONNEGATIVEINTEGER row four steps up its chain. Moving a row above its base breaks the
// fill, since derive returns null for a missing base and registerValidator needs a validator.
const Restriction kNumberRestrictions[] = {
    { SchemaSymbols::fgDT_LANGUAGE, SchemaSymbols::fgDT_TOKEN, 3,
        { { SchemaSymbols::fgELT_PATTERN, kLanguagePattern.text }, { 0, 0 } } },
    { SchemaSymbols::fgDT_INTEGER, SchemaSymbols::fgDT_DECIMAL, 3,
        { { SchemaSymbols::fgELT_FRACTIONDIGITS, kZero.text },
            { SchemaSymbols::fgELT_PATTERN, kIntegerPattern.text } } },
    { SchemaSymbols::fgDT_NONPOSITIVEINTEGER, SchemaSymbols::fgDT_INTEGER, 2,
        { { SchemaSymbols::fgELT_MAXINCLUSIVE, kZero.text }, { 0, 0 } } },
    { SchemaSymbols::fgDT_NEGATIVEINTEGER, SchemaSymbols::fgDT_NONPOSITIVEINTEGER, 2,
        { { SchemaSymbols::fgELT_MAXINCLUSIVE, kMinusOne.text }, { 0, 0 } } },
    { SchemaSymbols::fgDT_LONG, SchemaSymbols::fgDT_INTEGER, 2,
        { { SchemaSymbols::fgELT_MAXINCLUSIVE, kLongMax.text },
            { SchemaSymbols::fgELT_MININCLUSIVE, kLongMin.text } } },
    { SchemaSymbols::fgDT_INT, SchemaSymbols::fgDT_LONG, 2,
        { { SchemaSymbols::fgELT_MAXINCLUSIVE, kIntMax.text },
            { SchemaSymbols::fgELT_MININCLUSIVE, kIntMin.text } } },
    { SchemaSymbols::fgDT_SHORT, SchemaSymbols::fgDT_INT, 2,
        { { SchemaSymbols::fgELT_MAXINCLUSIVE, kShortMax.text },
            { SchemaSymbols::fgELT_MININCLUSIVE, kShortMin.text } } },
    { SchemaSymbols::fgDT_BYTE, SchemaSymbols::fgDT_SHORT, 2,
        { { SchemaSymbols::fgELT_MAXINCLUSIVE, kByteMax.text },
            { SchemaSymbols::fgELT_MININCLUSIVE, kByteMin.text } } },
    { SchemaSymbols::fgDT_NONNEGATIVEINTEGER, SchemaSymbols::fgDT_INTEGER, 2,
        { { SchemaSymbols::fgELT_MININCLUSIVE, kZero.text }, { 0, 0 } } },
    { SchemaSymbols::fgDT_ULONG, SchemaSymbols::fgDT_NONNEGATIVEINTEGER, 2,
        { { SchemaSymbols::fgELT_MAXINCLUSIVE, kULongMax.text }, { 0, 0 } } },
    { SchemaSymbols::fgDT_UINT, SchemaSymbols::fgDT_ULONG, 2,
        { { SchemaSymbols::fgELT_MAXINCLUSIVE, kUIntMax.text }, { 0, 0 } } },
    { SchemaSymbols::fgDT_USHORT, SchemaSymbols::fgDT_UINT, 2,
        { { SchemaSymbols::fgELT_MAXINCLUSIVE, kUShortMax.text }, { 0, 0 } } },
    { SchemaSymbols::fgDT_UBYTE, SchemaSymbols::fgDT_USHORT, 2,
        { { SchemaSymbols::fgELT_MAXINCLUSIVE, kUByteMax.text }, { 0, 0 } } },
    { SchemaSymbols::fgDT_POSITIVEINTEGER, SchemaSymbols::fgDT_NONNEGATIVEINTEGER, 2,
        { { SchemaSymbols::fgELT_MININCLUSIVE, kOne.text }, { 0, 0 } } },
};

// A new adopting facet table of the given size holding one pair per facet.
RefHashTableOf<KVStringPair>* makeFacets(const unsigned int buckets, const FacetText* const facets,
    const unsigned int count, MemoryManager* const manager)
{
    // The true makes the table own its pairs; the janitor deletes the table with the pairs put so
    // far if a later allocation throws.
    RefHashTableOf<KVStringPair>* const table = new (manager) RefHashTableOf<KVStringPair>(buckets, true, manager);
    Janitor<RefHashTableOf<KVStringPair>> janTable(table);
    // The count is tested before the name, so a one-element array with count 1 is never read at
    // index 1. A row with one facet and an empty second slot, passed with count 2, ends on the
    // null name and yields one pair.
    for (unsigned int i = 0; i < count && facets[i].name; ++i) {
        KVStringPair* const pair = new (manager) KVStringPair(facets[i].name, facets[i].value, manager);
        // The key is the pair's own, so key and value live and die together.
        table->put(const_cast<XMLCh*>(pair->getKey()), pair);
    }
    // Ends the janitor's hold; the caller now owns the table and passes it on to derive, which
    // takes it in every case.
    return janTable.orphan();
}

// Names a primitive with the XML Schema namespace and registers it.
template <class TValidator>
void addPrimitive(RefHashTableOf<DatatypeValidator>* const registry, const XMLCh* const name,
    MemoryManager* const manager)
{
    // A primitive has no base, so it is made from the manager alone and derive is not involved.
    DatatypeValidator* const validator = new (manager) TValidator(manager);
    // Registered before it is named, so the registry already owns the validator if naming throws.
    // The table keeps the name pointer as its key, hence names with static lifetime.
    registry->put(const_cast<XMLCh*>(name), validator);
    validator->setTypeName(name, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
}

} // namespace

// Null means not installed, which is also the value the compare-and-swap in builtInRegistry
// expects to find.
RefHashTableOf<DatatypeValidator>* DatatypeValidatorFactory::fBuiltInRegistry = 0;

// Allocates nothing: the user registry is made at its first need, the retired list at the first
// displaced name.
DatatypeValidatorFactory::DatatypeValidatorFactory(MemoryManager* const manager)
    : fUserDefinedRegistry(0)
    , fMemoryManager(manager)
    , fRetired(0)
{
}

// Frees only what belongs to this factory. The built-in registry stays, since other factories
// share it.
DatatypeValidatorFactory::~DatatypeValidatorFactory()
{
    delete fUserDefinedRegistry;
    delete fRetired;
}

// Every pointer obtained from the built-in registry dangles after this call, including the base of
// a factory's type derived from a built-in. Both statics return to null, so the next
// builtInRegistry call starts a fresh build and a later displacement a fresh retired list.
void DatatypeValidatorFactory::reinitRegistry()
{
    delete fBuiltInRegistry;
    fBuiltInRegistry = 0;
    delete gRetiredBuiltIns;
    gRetiredBuiltIns = 0;
}

// Works on the registry passed in, which is not installed yet. It therefore uses derive and
// registerValidator directly: createDatatypeValidator would call builtInRegistry, which would find
// nothing installed and start another fill. The primitives come first because the rows look up
// string and decimal as bases.
void DatatypeValidatorFactory::fillBuiltInRegistry(RefHashTableOf<DatatypeValidator>* const registry)
{
    // The process-wide manager, because the registry is not bound to the lifetime of one factory.
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    addPrimitive<StringDatatypeValidator>(registry, SchemaSymbols::fgDT_STRING, manager);
    addPrimitive<NOTATIONDatatypeValidator>(registry, XMLUni::fgNotationString, manager);
    addPrimitive<AnySimpleTypeDatatypeValidator>(registry, SchemaSymbols::fgDT_ANYSIMPLETYPE, manager);
    addPrimitive<BooleanDatatypeValidator>(registry, SchemaSymbols::fgDT_BOOLEAN, manager);
    addPrimitive<DecimalDatatypeValidator>(registry, SchemaSymbols::fgDT_DECIMAL, manager);
    addPrimitive<HexBinaryDatatypeValidator>(registry, SchemaSymbols::fgDT_HEXBINARY, manager);
    addPrimitive<Base64BinaryDatatypeValidator>(registry, SchemaSymbols::fgDT_BASE64BINARY, manager);
    addPrimitive<DoubleDatatypeValidator>(registry, SchemaSymbols::fgDT_DOUBLE, manager);
    addPrimitive<FloatDatatypeValidator>(registry, SchemaSymbols::fgDT_FLOAT, manager);
    addPrimitive<AnyURIDatatypeValidator>(registry, SchemaSymbols::fgDT_ANYURI, manager);
    addPrimitive<QNameDatatypeValidator>(registry, SchemaSymbols::fgDT_QNAME, manager);
    addPrimitive<DateTimeDatatypeValidator>(registry, SchemaSymbols::fgDT_DATETIME, manager);
    addPrimitive<DateDatatypeValidator>(registry, SchemaSymbols::fgDT_DATE, manager);
    addPrimitive<TimeDatatypeValidator>(registry, SchemaSymbols::fgDT_TIME, manager);
    addPrimitive<DayDatatypeValidator>(registry, SchemaSymbols::fgDT_DAY, manager);
    addPrimitive<MonthDatatypeValidator>(registry, SchemaSymbols::fgDT_MONTH, manager);
    addPrimitive<MonthDayDatatypeValidator>(registry, SchemaSymbols::fgDT_MONTHDAY, manager);
    addPrimitive<YearDatatypeValidator>(registry, SchemaSymbols::fgDT_YEAR, manager);
    addPrimitive<YearMonthDatatypeValidator>(registry, SchemaSymbols::fgDT_YEARMONTH, manager);
    addPrimitive<DurationDatatypeValidator>(registry, SchemaSymbols::fgDT_DURATION, manager);

    // registerValidator needs somewhere to put displaced validators; a local list keeps the fill
    // away from gRetiredBuiltIns, which other threads may share.
    RefVectorOf<DatatypeValidator>* retired = 0;
    const auto restrict = [&](const Restriction& row) {
        DatatypeValidator* const base = registry->get(row.base);
        DatatypeValidator* const validator
            = derive(base, makeFacets(row.buckets, row.facets, 2, manager), 0, false, 0, manager);
        // Registering at once is what lets the next row find this type as its base.
        registerValidator(registry, retired, row.name, validator);
        return validator;
    };
    for (const Restriction& row : kRestrictions)
        restrict(row);

    DatatypeValidator* const token = registry->get(SchemaSymbols::fgDT_TOKEN);
    // Name and NCName have validator classes of their own and no facet table, so they are
    // constructed directly: Name on token, NCName on Name. The order matters, as each takes its
    // base as a pointer.
    DatatypeValidator* const name = new (manager) NameDatatypeValidator(token, 0, 0, 0, manager);
    registry->put(const_cast<XMLCh*>(SchemaSymbols::fgDT_NAME), name);
    name->setTypeName(SchemaSymbols::fgDT_NAME, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
    DatatypeValidator* const ncname = new (manager) NCNameDatatypeValidator(name, 0, 0, 0, manager);
    registry->put(const_cast<XMLCh*>(SchemaSymbols::fgDT_NCNAME), ncname);
    ncname->setTypeName(SchemaSymbols::fgDT_NCNAME, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);

    // Needs token from the first table, and has to exist before NMTOKENS, whose items it checks.
    DatatypeValidator* const nmtoken = restrict(kTokenRestrictions[0]);
    // XML Schema gives the built-in lists a minLength of 1.
    const FacetText nonEmpty[] = { { SchemaSymbols::fgELT_MINLENGTH, kOne.text } };
    registerValidator(registry, retired, XMLUni::fgNmTokensString,
        derive(nmtoken, makeFacets(3, nonEmpty, 1, manager), 0, true, 0, manager));

    for (const Restriction& row : kNumberRestrictions)
        restrict(row);

    // Each compiles its pattern or makes its base at its first check.
    nmtoken->validate(kSampleName.text);
    // The samples must be valid for their types. An exception here would leave the fill before the
    // swap, and builtInRegistry would delete the candidate with nothing installed.
    registry->get(SchemaSymbols::fgDT_LANGUAGE)->validate(kSampleLanguage.text);
    registry->get(SchemaSymbols::fgDT_INTEGER)->validate(kZero.text);
    registry->get(SchemaSymbols::fgDT_ANYURI)->validate(kSampleName.text);
    delete retired;
}

RefHashTableOf<DatatypeValidator>* DatatypeValidatorFactory::builtInRegistry()
{
    if (RefHashTableOf<DatatypeValidator>* const installed = loadInstalled(fBuiltInRegistry))
        return installed;

    // The candidate is complete before any thread can see it; a thread that
    // loses the race throws its own away.
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // Until the swap succeeds the janitor owns this table, so both a fill that throws and a lost
    // race delete it with its validators.
    RefHashTableOf<DatatypeValidator>* const candidate
        = new (manager) RefHashTableOf<DatatypeValidator>(kRegistryBuckets, true, manager);
    Janitor<RefHashTableOf<DatatypeValidator>> janCandidate(candidate);
    fillBuiltInRegistry(candidate);
    // Stores the candidate only if the pointer is still null and returns what was there before.
    // Null thus means this thread won; anything else is the winner's registry, which is returned
    // instead.
    void* const found = XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&fBuiltInRegistry), candidate, 0);
    if (found)
        return static_cast<RefHashTableOf<DatatypeValidator>*>(found);
    // The static pointer owns the table from here on; without this the janitor would delete the
    // installed registry on return.
    janCandidate.orphan();
    // Reached only by the thread whose swap succeeded, so losing threads enlist nothing.
    gBuiltInRegistryCleanup.enlist(reinitRegistry);
    return candidate;
}

// Made on first use from the factory's own manager and owning its validators. There is no swap
// here as there is for the built-ins, so threads must not race on one factory.
RefHashTableOf<DatatypeValidator>* DatatypeValidatorFactory::userRegistry()
{
    if (!fUserDefinedRegistry)
        fUserDefinedRegistry
            = new (fMemoryManager) RefHashTableOf<DatatypeValidator>(kRegistryBuckets, true, fMemoryManager);
    return fUserDefinedRegistry;
}

// Can be called again at little cost: an installed built-in registry is reused, and the
// per-factory types are made only when IDREFS is not found. After resetRegistry they are missing,
// so a further call makes them anew.
void DatatypeValidatorFactory::expandRegistryToFullSchemaSet()
{
    builtInRegistry();
    RefHashTableOf<DatatypeValidator>* const registry = userRegistry();
    // IDREFS stands for the whole set of per-factory types; finding it ends the call.
    if (getDatatypeValidator(XMLUni::fgIDRefsString))
        return;

    // ID, IDREF and ENTITY each rest on the shared NCName, so the built-in registry must be in
    // place first, which the call at the top ensures.
    DatatypeValidator* const ncname = getDatatypeValidator(SchemaSymbols::fgDT_NCNAME);
    DatatypeValidator* const id = new (fMemoryManager) IDDatatypeValidator(ncname, 0, 0, 0, fMemoryManager);
    registry->put(const_cast<XMLCh*>(XMLUni::fgIDString), id);
    id->setTypeName(XMLUni::fgIDString, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
    DatatypeValidator* const idref = new (fMemoryManager) IDREFDatatypeValidator(ncname, 0, 0, 0, fMemoryManager);
    registry->put(const_cast<XMLCh*>(XMLUni::fgIDRefString), idref);
    idref->setTypeName(XMLUni::fgIDRefString, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
    DatatypeValidator* const entity
        = new (fMemoryManager) ENTITYDatatypeValidator(ncname, 0, 0, 0, fMemoryManager);
    registry->put(const_cast<XMLCh*>(XMLUni::fgEntityString), entity);
    entity->setTypeName(XMLUni::fgEntityString, SchemaSymbols::fgURI_SCHEMAFORSCHEMA);

    // XML Schema gives the built-in lists a minLength of 1.
    const FacetText nonEmpty[] = { { SchemaSymbols::fgELT_MINLENGTH, kOne.text } };
    // The last true sends the list to this factory's registry, since its item type idref belongs
    // to this factory as well.
    createDatatypeValidator(
        XMLUni::fgIDRefsString, idref, makeFacets(3, nonEmpty, 1, fMemoryManager), 0, true, 0, true);
    createDatatypeValidator(
        XMLUni::fgEntitiesString, entity, makeFacets(3, nonEmpty, 1, fMemoryManager), 0, true, 0, true);
}

// Makes a validator without registering it. It owns facets and enums from the moment of the call:
// a null base deletes them, otherwise they go to the new validator, so callers never free them.
DatatypeValidator* DatatypeValidatorFactory::derive(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int isDerivedByList,
    const int finalSet, MemoryManager* const manager)
{
    if (!baseValidator) {
        delete facets;
        delete enums;
        return 0;
    }
    // Decided before the whiteSpace step below, so a list keeps that facet whatever its item type
    // is.
    if (isDerivedByList)
        return new (manager) ListDatatypeValidator(baseValidator, facets, enums, finalSet, manager);
    // Only string types take a whiteSpace facet; the others drop it.
    if (baseValidator->getType() != DatatypeValidator::String && facets
        && facets->containsKey(SchemaSymbols::fgELT_WHITESPACE))
        facets->removeKey(SchemaSymbols::fgELT_WHITESPACE);
    // The base makes a validator of its own kind, so a restriction of date is again checked as a
    // date with no switch over types here.
    return baseValidator->newInstance(facets, enums, finalSet, manager);
}

// The retired pointer is passed by reference because the list is created only when a name is first
// displaced, and the caller's pointer has to receive it.
void DatatypeValidatorFactory::registerValidator(RefHashTableOf<DatatypeValidator>* const registry,
    RefVectorOf<DatatypeValidator>*& retired, const XMLCh* const typeName, DatatypeValidator* const validator)
{
    MemoryManager* const manager = registry->getMemoryManager();
    if (registry->containsKey(typeName)) {
        if (!retired)
            retired = new (manager) RefVectorOf<DatatypeValidator>(4, true, manager);
        // orphanKey takes the old validator out without deleting it. If T is registered twice,
        // lookups give the second one, while types derived from the first still have a live base.
        retired->addElement(registry->orphanKey(typeName));
    }
    registry->put(const_cast<XMLCh*>(typeName), validator);
    validator->setTypeName(typeName);
}

// Returns null and registers nothing when derive gets no base. The pointer returned remains the
// registry's, so callers must not delete it.
DatatypeValidator* DatatypeValidatorFactory::createDatatypeValidator(const XMLCh* const typeName,
    DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int isDerivedByList, const int finalSet, const int isUserDefined)
{
    // Validator and registry have to match in lifetime: a built-in one comes from the process-wide
    // manager, as it may outlive this factory.
    MemoryManager* const manager = isUserDefined ? fMemoryManager : XMLPlatformUtils::fgMemoryManager;
    DatatypeValidator* const validator = derive(baseValidator, facets, enums, isDerivedByList, finalSet, manager);
    if (!validator)
        return 0;
    if (isUserDefined)
        registerValidator(userRegistry(), fRetired, typeName, validator);
    else
        registerValidator(builtInRegistry(), gRetiredBuiltIns, typeName, validator);
    return validator;
}

// A union has no base and no facet table, so derive is skipped, and null members leave nothing to
// free. Registration follows the same path as for derived types.
DatatypeValidator* DatatypeValidatorFactory::createDatatypeValidator(const XMLCh* const typeName,
    RefVectorOf<DatatypeValidator>* const validators, const int finalSet, const int isUserDefined)
{
    if (!validators)
        return 0;
    MemoryManager* const manager = isUserDefined ? fMemoryManager : XMLPlatformUtils::fgMemoryManager;
    DatatypeValidator* const validator = new (manager) UnionDatatypeValidator(validators, finalSet, manager);
    if (isUserDefined)
        registerValidator(userRegistry(), fRetired, typeName, validator);
    else
        registerValidator(builtInRegistry(), gRetiredBuiltIns, typeName, validator);
    return validator;
}

// Empties the table but keeps it for reuse. ID, IDREF and the other per-factory types go too, so
// expandRegistryToFullSchemaSet must run again before they are looked up. Retired validators stay
// until the factory is destroyed.
void DatatypeValidatorFactory::resetRegistry()
{
    if (fUserDefinedRegistry)
        fUserDefinedRegistry->removeAll();
}

} // namespace tolvar
