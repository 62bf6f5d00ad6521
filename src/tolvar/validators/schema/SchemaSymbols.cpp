/*
 * Defines the storage behind the XML Schema vocabulary: one zero-terminated XMLCh array for each
 * string constant that SchemaSymbols declares. The texts are spelled character by character, so
 * they take the width of XMLCh rather than that of a string literal. The initialisers are
 * constants, so the arrays are filled before dynamic initialisation starts and can be used from
 * it. Nothing is computed or changed here; SchemaValidator reads some of the arrays as plain
 * strings. The closing 0 ends a text, and a reader that scans for the terminator would run past an
 * array that lacked it.
 */
#include <tolvar/validators/schema/SchemaSymbols.hpp>

namespace tolvar {

// Namespace names
const XMLCh SchemaSymbols::fgURI_XSI[] = { 'h', 't', 't', 'p', ':', '/', '/', 'w', 'w', 'w', '.', 'w', '3', '.', 'o', 'r', 'g', '/', '2', '0', '0', '1', '/', 'X', 'M', 'L', 'S', 'c', 'h', 'e', 'm', 'a', '-', 'i', 'n', 's', 't', 'a', 'n', 'c', 'e', 0 };
// The instance namespace above starts with this whole text and adds "-instance", so the two must
// be compared to their full length; a prefix test would take one for the other. checkXsiType
// compares a type's namespace with this constant, and isNilValue looks up the boolean datatype
// under it.
const XMLCh SchemaSymbols::fgURI_SCHEMAFORSCHEMA[] = { 'h', 't', 't', 'p', ':', '/', '/', 'w', 'w', 'w', '.', 'w', '3', '.', 'o', 'r', 'g', '/', '2', '0', '0', '1', '/', 'X', 'M', 'L', 'S', 'c', 'h', 'e', 'm', 'a', 0 };

// Attributes of the schema-instance namespace
const XMLCh SchemaSymbols::fgXSI_SCHEMALOCACTION[] = { 's', 'c', 'h', 'e', 'm', 'a', 'L', 'o', 'c', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh SchemaSymbols::fgXSI_NONAMESPACESCHEMALOCACTION[] = { 'n', 'o', 'N', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', 'S', 'c', 'h', 'e', 'm', 'a', 'L', 'o', 'c', 'a', 't', 'i', 'o', 'n', 0 };
// Has the same text as fgATT_TYPE but belongs to the instance namespace, where it names the type
// an element claims for itself in the document. The two are separate arrays, so compare contents
// and not addresses.
const XMLCh SchemaSymbols::fgXSI_TYPE[] = { 't', 'y', 'p', 'e', 0 };

// Schema element names
const XMLCh SchemaSymbols::fgELT_ALL[] = { 'a', 'l', 'l', 0 };
const XMLCh SchemaSymbols::fgELT_ANNOTATION[] = { 'a', 'n', 'n', 'o', 't', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh SchemaSymbols::fgELT_ANY[] = { 'a', 'n', 'y', 0 };
// Repeats the text of fgELT_ANY in an array of its own: the element wildcard is written any in a
// schema, so both constants match the same tag.
const XMLCh SchemaSymbols::fgELT_WILDCARD[] = { 'a', 'n', 'y', 0 };
const XMLCh SchemaSymbols::fgELT_ANYATTRIBUTE[] = { 'a', 'n', 'y', 'A', 't', 't', 'r', 'i', 'b', 'u', 't', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_APPINFO[] = { 'a', 'p', 'p', 'i', 'n', 'f', 'o', 0 };
const XMLCh SchemaSymbols::fgELT_ATTRIBUTE[] = { 'a', 't', 't', 'r', 'i', 'b', 'u', 't', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_ATTRIBUTEGROUP[] = { 'a', 't', 't', 'r', 'i', 'b', 'u', 't', 'e', 'G', 'r', 'o', 'u', 'p', 0 };
const XMLCh SchemaSymbols::fgELT_CHOICE[] = { 'c', 'h', 'o', 'i', 'c', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_COMPLEXTYPE[] = { 'c', 'o', 'm', 'p', 'l', 'e', 'x', 'T', 'y', 'p', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_CONTENT[] = { 'c', 'o', 'n', 't', 'e', 'n', 't', 0 };
const XMLCh SchemaSymbols::fgELT_DOCUMENTATION[] = { 'd', 'o', 'c', 'u', 'm', 'e', 'n', 't', 'a', 't', 'i', 'o', 'n', 0 };
// Shares its text with fgDT_DURATION, which names the datatype; the text alone does not tell an
// element from a type, so the place of use has to.
const XMLCh SchemaSymbols::fgELT_DURATION[] = { 'd', 'u', 'r', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh SchemaSymbols::fgELT_ELEMENT[] = { 'e', 'l', 'e', 'm', 'e', 'n', 't', 0 };
const XMLCh SchemaSymbols::fgELT_ENCODING[] = { 'e', 'n', 'c', 'o', 'd', 'i', 'n', 'g', 0 };
const XMLCh SchemaSymbols::fgELT_ENUMERATION[] = { 'e', 'n', 'u', 'm', 'e', 'r', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh SchemaSymbols::fgELT_FIELD[] = { 'f', 'i', 'e', 'l', 'd', 0 };
const XMLCh SchemaSymbols::fgELT_WHITESPACE[] = { 'w', 'h', 'i', 't', 'e', 'S', 'p', 'a', 'c', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_GROUP[] = { 'g', 'r', 'o', 'u', 'p', 0 };
const XMLCh SchemaSymbols::fgELT_IMPORT[] = { 'i', 'm', 'p', 'o', 'r', 't', 0 };
const XMLCh SchemaSymbols::fgELT_INCLUDE[] = { 'i', 'n', 'c', 'l', 'u', 'd', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_REDEFINE[] = { 'r', 'e', 'd', 'e', 'f', 'i', 'n', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_KEY[] = { 'k', 'e', 'y', 0 };
// A keyref points at a key or a unique constraint through its refer attribute, so the three
// element names belong together.
const XMLCh SchemaSymbols::fgELT_KEYREF[] = { 'k', 'e', 'y', 'r', 'e', 'f', 0 };
const XMLCh SchemaSymbols::fgELT_LENGTH[] = { 'l', 'e', 'n', 'g', 't', 'h', 0 };
// The exclusive bound leaves out the value itself and the inclusive one keeps it: with a bound of
// 10 over integers, maxExclusive allows up to 9 and maxInclusive up to 10.
const XMLCh SchemaSymbols::fgELT_MAXEXCLUSIVE[] = { 'm', 'a', 'x', 'E', 'x', 'c', 'l', 'u', 's', 'i', 'v', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_MAXINCLUSIVE[] = { 'm', 'a', 'x', 'I', 'n', 'c', 'l', 'u', 's', 'i', 'v', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_MAXLENGTH[] = { 'm', 'a', 'x', 'L', 'e', 'n', 'g', 't', 'h', 0 };
const XMLCh SchemaSymbols::fgELT_MINEXCLUSIVE[] = { 'm', 'i', 'n', 'E', 'x', 'c', 'l', 'u', 's', 'i', 'v', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_MININCLUSIVE[] = { 'm', 'i', 'n', 'I', 'n', 'c', 'l', 'u', 's', 'i', 'v', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_MINLENGTH[] = { 'm', 'i', 'n', 'L', 'e', 'n', 'g', 't', 'h', 0 };
const XMLCh SchemaSymbols::fgELT_NOTATION[] = { 'n', 'o', 't', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh SchemaSymbols::fgELT_PATTERN[] = { 'p', 'a', 't', 't', 'e', 'r', 'n', 0 };
const XMLCh SchemaSymbols::fgELT_PERIOD[] = { 'p', 'e', 'r', 'i', 'o', 'd', 0 };
const XMLCh SchemaSymbols::fgELT_TOTALDIGITS[] = { 't', 'o', 't', 'a', 'l', 'D', 'i', 'g', 'i', 't', 's', 0 };
// Counts the digits after the decimal point, while totalDigits counts the significant digits on
// both sides: 12.345 has three fraction digits and five in total.
const XMLCh SchemaSymbols::fgELT_FRACTIONDIGITS[] = { 'f', 'r', 'a', 'c', 't', 'i', 'o', 'n', 'D', 'i', 'g', 'i', 't', 's', 0 };
const XMLCh SchemaSymbols::fgELT_SCHEMA[] = { 's', 'c', 'h', 'e', 'm', 'a', 0 };
const XMLCh SchemaSymbols::fgELT_SELECTOR[] = { 's', 'e', 'l', 'e', 'c', 't', 'o', 'r', 0 };
const XMLCh SchemaSymbols::fgELT_SEQUENCE[] = { 's', 'e', 'q', 'u', 'e', 'n', 'c', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_SIMPLETYPE[] = { 's', 'i', 'm', 'p', 'l', 'e', 'T', 'y', 'p', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_UNION[] = { 'u', 'n', 'i', 'o', 'n', 0 };
const XMLCh SchemaSymbols::fgELT_LIST[] = { 'l', 'i', 's', 't', 0 };
const XMLCh SchemaSymbols::fgELT_UNIQUE[] = { 'u', 'n', 'i', 'q', 'u', 'e', 0 };
const XMLCh SchemaSymbols::fgELT_COMPLEXCONTENT[] = { 'c', 'o', 'm', 'p', 'l', 'e', 'x', 'C', 'o', 'n', 't', 'e', 'n', 't', 0 };
const XMLCh SchemaSymbols::fgELT_SIMPLECONTENT[] = { 's', 'i', 'm', 'p', 'l', 'e', 'C', 'o', 'n', 't', 'e', 'n', 't', 0 };
// Spelled like fgATTVAL_RESTRICTION, which is a token in block and final lists. As an element it
// narrows a base type, where extension adds to one.
const XMLCh SchemaSymbols::fgELT_RESTRICTION[] = { 'r', 'e', 's', 't', 'r', 'i', 'c', 't', 'i', 'o', 'n', 0 };
const XMLCh SchemaSymbols::fgELT_EXTENSION[] = { 'e', 'x', 't', 'e', 'n', 's', 'i', 'o', 'n', 0 };

// Schema attribute names
const XMLCh SchemaSymbols::fgATT_ABSTRACT[] = { 'a', 'b', 's', 't', 'r', 'a', 'c', 't', 0 };
// Sets the form for local attributes that give none of their own; the values are qualified and
// unqualified, and a schema that omits it gets unqualified.
const XMLCh SchemaSymbols::fgATT_ATTRIBUTEFORMDEFAULT[] = { 'a', 't', 't', 'r', 'i', 'b', 'u', 't', 'e', 'F', 'o', 'r', 'm', 'D', 'e', 'f', 'a', 'u', 'l', 't', 0 };
const XMLCh SchemaSymbols::fgATT_BASE[] = { 'b', 'a', 's', 'e', 0 };
const XMLCh SchemaSymbols::fgATT_ITEMTYPE[] = { 'i', 't', 'e', 'm', 'T', 'y', 'p', 'e', 0 };
const XMLCh SchemaSymbols::fgATT_MEMBERTYPES[] = { 'm', 'e', 'm', 'b', 'e', 'r', 'T', 'y', 'p', 'e', 's', 0 };
const XMLCh SchemaSymbols::fgATT_BLOCK[] = { 'b', 'l', 'o', 'c', 'k', 0 };
const XMLCh SchemaSymbols::fgATT_BLOCKDEFAULT[] = { 'b', 'l', 'o', 'c', 'k', 'D', 'e', 'f', 'a', 'u', 'l', 't', 0 };
const XMLCh SchemaSymbols::fgATT_DEFAULT[] = { 'd', 'e', 'f', 'a', 'u', 'l', 't', 0 };
const XMLCh SchemaSymbols::fgATT_ELEMENTFORMDEFAULT[] = { 'e', 'l', 'e', 'm', 'e', 'n', 't', 'F', 'o', 'r', 'm', 'D', 'e', 'f', 'a', 'u', 'l', 't', 0 };
const XMLCh SchemaSymbols::fgATT_SUBSTITUTIONGROUP[] = { 's', 'u', 'b', 's', 't', 'i', 't', 'u', 't', 'i', 'o', 'n', 'G', 'r', 'o', 'u', 'p', 0 };
const XMLCh SchemaSymbols::fgATT_FINAL[] = { 'f', 'i', 'n', 'a', 'l', 0 };
const XMLCh SchemaSymbols::fgATT_FINALDEFAULT[] = { 'f', 'i', 'n', 'a', 'l', 'D', 'e', 'f', 'a', 'u', 'l', 't', 0 };
const XMLCh SchemaSymbols::fgATT_FIXED[] = { 'f', 'i', 'x', 'e', 'd', 0 };
const XMLCh SchemaSymbols::fgATT_FORM[] = { 'f', 'o', 'r', 'm', 0 };
const XMLCh SchemaSymbols::fgATT_ID[] = { 'i', 'd', 0 };
// Takes a number or the word unbounded. In the content tree that SchemaValidator compares, an
// unbounded maximum is the number -1.
const XMLCh SchemaSymbols::fgATT_MAXOCCURS[] = { 'm', 'a', 'x', 'O', 'c', 'c', 'u', 'r', 's', 0 };
const XMLCh SchemaSymbols::fgATT_MINOCCURS[] = { 'm', 'i', 'n', 'O', 'c', 'c', 'u', 'r', 's', 0 };
const XMLCh SchemaSymbols::fgATT_NAME[] = { 'n', 'a', 'm', 'e', 0 };
const XMLCh SchemaSymbols::fgATT_NAMESPACE[] = { 'n', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', 0 };
// The identifier has a double L but the text is nil, the attribute of the instance namespace. It
// differs from nillable below, which a schema puts on an element declaration to permit nil.
const XMLCh SchemaSymbols::fgATT_NILL[] = { 'n', 'i', 'l', 0 };
const XMLCh SchemaSymbols::fgATT_NILLABLE[] = { 'n', 'i', 'l', 'l', 'a', 'b', 'l', 'e', 0 };
// Says how strictly content matched by a wildcard is checked; its values are strict, lax and skip
// below, with strict as the default.
const XMLCh SchemaSymbols::fgATT_PROCESSCONTENTS[] = { 'p', 'r', 'o', 'c', 'e', 's', 's', 'C', 'o', 'n', 't', 'e', 'n', 't', 's', 0 };
const XMLCh SchemaSymbols::fgATT_REF[] = { 'r', 'e', 'f', 0 };
const XMLCh SchemaSymbols::fgATT_REFER[] = { 'r', 'e', 'f', 'e', 'r', 0 };
// Has the text of fgXSI_SCHEMALOCACTION with another meaning: on import, include and redefine it
// holds one location, while in an instance document it holds pairs of namespace and location.
const XMLCh SchemaSymbols::fgATT_SCHEMALOCATION[] = { 's', 'c', 'h', 'e', 'm', 'a', 'L', 'o', 'c', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh SchemaSymbols::fgATT_SOURCE[] = { 's', 'o', 'u', 'r', 'c', 'e', 0 };
const XMLCh SchemaSymbols::fgATT_SYSTEM[] = { 's', 'y', 's', 't', 'e', 'm', 0 };
const XMLCh SchemaSymbols::fgATT_PUBLIC[] = { 'p', 'u', 'b', 'l', 'i', 'c', 0 };
const XMLCh SchemaSymbols::fgATT_TARGETNAMESPACE[] = { 't', 'a', 'r', 'g', 'e', 't', 'N', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', 0 };
const XMLCh SchemaSymbols::fgATT_TYPE[] = { 't', 'y', 'p', 'e', 0 };
const XMLCh SchemaSymbols::fgATT_USE[] = { 'u', 's', 'e', 0 };
const XMLCh SchemaSymbols::fgATT_VALUE[] = { 'v', 'a', 'l', 'u', 'e', 0 };
const XMLCh SchemaSymbols::fgATT_MIXED[] = { 'm', 'i', 'x', 'e', 'd', 0 };
const XMLCh SchemaSymbols::fgATT_VERSION[] = { 'v', 'e', 'r', 's', 'i', 'o', 'n', 0 };
const XMLCh SchemaSymbols::fgATT_XPATH[] = { 'x', 'p', 'a', 't', 'h', 0 };

// Attribute values
const XMLCh SchemaSymbols::fgATTVAL_TWOPOUNDANY[] = { '#', '#', 'a', 'n', 'y', 0 };
const XMLCh SchemaSymbols::fgATTVAL_TWOPOUNDLOCAL[] = { '#', '#', 'l', 'o', 'c', 'a', 'l', 0 };
// Stands for namespaces other than the target namespace, and leaves out names in no namespace as
// well.
const XMLCh SchemaSymbols::fgATTVAL_TWOPOUNDOTHER[] = { '#', '#', 'o', 't', 'h', 'e', 'r', 0 };
// May stand in a list beside ##local and namespace names, whereas ##any and ##other stand alone.
const XMLCh SchemaSymbols::fgATTVAL_TWOPOUNDTRAGETNAMESPACE[] = { '#', '#', 't', 'a', 'r', 'g', 'e', 't', 'N', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', 0 };
// One pound sign, not two: this is the shorthand for the full set in block and final, unrelated to
// the namespace tokens above.
const XMLCh SchemaSymbols::fgATTVAL_POUNDALL[] = { '#', 'a', 'l', 'l', 0 };
const XMLCh SchemaSymbols::fgATTVAL_BASE64[] = { 'b', 'a', 's', 'e', '6', '4', 0 };
const XMLCh SchemaSymbols::fgATTVAL_BOOLEAN[] = { 'b', 'o', 'o', 'l', 'e', 'a', 'n', 0 };
const XMLCh SchemaSymbols::fgATTVAL_DEFAULT[] = { 'd', 'e', 'f', 'a', 'u', 'l', 't', 0 };
const XMLCh SchemaSymbols::fgATTVAL_ELEMENTONLY[] = { 'e', 'l', 'e', 'm', 'e', 'n', 't', 'O', 'n', 'l', 'y', 0 };
const XMLCh SchemaSymbols::fgATTVAL_EMPTY[] = { 'e', 'm', 'p', 't', 'y', 0 };
const XMLCh SchemaSymbols::fgATTVAL_EXTENSION[] = { 'e', 'x', 't', 'e', 'n', 's', 'i', 'o', 'n', 0 };
const XMLCh SchemaSymbols::fgATTVAL_FALSE[] = { 'f', 'a', 'l', 's', 'e', 0 };
const XMLCh SchemaSymbols::fgATTVAL_FIXED[] = { 'f', 'i', 'x', 'e', 'd', 0 };
const XMLCh SchemaSymbols::fgATTVAL_HEX[] = { 'h', 'e', 'x', 0 };
// Upper case, as a type name; the attribute name fgATT_ID is lower case, and a case-sensitive
// comparison keeps them apart.
const XMLCh SchemaSymbols::fgATTVAL_ID[] = { 'I', 'D', 0 };
// Checks wildcard content where a declaration can be found and accepts it otherwise; skip asks for
// well-formed content alone, and strict demands a declaration or an xsi:type.
const XMLCh SchemaSymbols::fgATTVAL_LAX[] = { 'l', 'a', 'x', 0 };
const XMLCh SchemaSymbols::fgATTVAL_MAXLENGTH[] = { 'm', 'a', 'x', 'L', 'e', 'n', 'g', 't', 'h', 0 };
const XMLCh SchemaSymbols::fgATTVAL_MINLENGTH[] = { 'm', 'i', 'n', 'L', 'e', 'n', 'g', 't', 'h', 0 };
const XMLCh SchemaSymbols::fgATTVAL_MIXED[] = { 'm', 'i', 'x', 'e', 'd', 0 };
const XMLCh SchemaSymbols::fgATTVAL_NCNAME[] = { 'N', 'C', 'N', 'a', 'm', 'e', 0 };
const XMLCh SchemaSymbols::fgATTVAL_OPTIONAL[] = { 'o', 'p', 't', 'i', 'o', 'n', 'a', 'l', 0 };
const XMLCh SchemaSymbols::fgATTVAL_PROHIBITED[] = { 'p', 'r', 'o', 'h', 'i', 'b', 'i', 't', 'e', 'd', 0 };
const XMLCh SchemaSymbols::fgATTVAL_QNAME[] = { 'Q', 'N', 'a', 'm', 'e', 0 };
const XMLCh SchemaSymbols::fgATTVAL_QUALIFIED[] = { 'q', 'u', 'a', 'l', 'i', 'f', 'i', 'e', 'd', 0 };
const XMLCh SchemaSymbols::fgATTVAL_REQUIRED[] = { 'r', 'e', 'q', 'u', 'i', 'r', 'e', 'd', 0 };
const XMLCh SchemaSymbols::fgATTVAL_RESTRICTION[] = { 'r', 'e', 's', 't', 'r', 'i', 'c', 't', 'i', 'o', 'n', 0 };
const XMLCh SchemaSymbols::fgATTVAL_SKIP[] = { 's', 'k', 'i', 'p', 0 };
const XMLCh SchemaSymbols::fgATTVAL_STRICT[] = { 's', 't', 'r', 'i', 'c', 't', 0 };
const XMLCh SchemaSymbols::fgATTVAL_STRING[] = { 's', 't', 'r', 'i', 'n', 'g', 0 };
const XMLCh SchemaSymbols::fgATTVAL_TEXTONLY[] = { 't', 'e', 'x', 't', 'O', 'n', 'l', 'y', 0 };
const XMLCh SchemaSymbols::fgATTVAL_TIMEDURATION[] = { 't', 'i', 'm', 'e', 'D', 'u', 'r', 'a', 't', 'i', 'o', 'n', 0 };
// isNilValue compares an xsi:nil value with this through the boolean datatype and not as text, so
// that datatype judges the spelling.
const XMLCh SchemaSymbols::fgATTVAL_TRUE[] = { 't', 'r', 'u', 'e', 0 };
const XMLCh SchemaSymbols::fgATTVAL_UNQUALIFIED[] = { 'u', 'n', 'q', 'u', 'a', 'l', 'i', 'f', 'i', 'e', 'd', 0 };
const XMLCh SchemaSymbols::fgATTVAL_URI[] = { 'u', 'r', 'i', 0 };
const XMLCh SchemaSymbols::fgATTVAL_URIREFERENCE[] = { 'u', 'r', 'i', 'R', 'e', 'f', 'e', 'r', 'e', 'n', 'c', 'e', 0 };
const XMLCh SchemaSymbols::fgATTVAL_SUBSTITUTIONGROUP[] = { 's', 'u', 'b', 's', 't', 'i', 't', 'u', 't', 'i', 'o', 'n', 'G', 'r', 'o', 'u', 'p', 0 };
const XMLCh SchemaSymbols::fgATTVAL_SUBSTITUTION[] = { 's', 'u', 'b', 's', 't', 'i', 't', 'u', 't', 'i', 'o', 'n', 0 };
// The type at the root of the hierarchy, from which simple and complex types descend. An element
// declared with no type and no substitution group gets it.
const XMLCh SchemaSymbols::fgATTVAL_ANYTYPE[] = { 'a', 'n', 'y', 'T', 'y', 'p', 'e', 0 };

// White-space facet values
const XMLCh SchemaSymbols::fgWS_PRESERVE[] = { 'p', 'r', 'e', 's', 'e', 'r', 'v', 'e', 0 };
// Collapse turns tabs and line ends into spaces, shrinks runs to one space and trims both ends;
// replace does the first step and stops there.
const XMLCh SchemaSymbols::fgWS_COLLAPSE[] = { 'c', 'o', 'l', 'l', 'a', 'p', 's', 'e', 0 };
const XMLCh SchemaSymbols::fgWS_REPLACE[] = { 'r', 'e', 'p', 'l', 'a', 'c', 'e', 0 };

// Built-in datatype names
const XMLCh SchemaSymbols::fgDT_STRING[] = { 's', 't', 'r', 'i', 'n', 'g', 0 };
const XMLCh SchemaSymbols::fgDT_TOKEN[] = { 't', 'o', 'k', 'e', 'n', 0 };
const XMLCh SchemaSymbols::fgDT_LANGUAGE[] = { 'l', 'a', 'n', 'g', 'u', 'a', 'g', 'e', 0 };
const XMLCh SchemaSymbols::fgDT_NAME[] = { 'N', 'a', 'm', 'e', 0 };
// A Name without colons, which makes it fit for prefixes and local parts.
const XMLCh SchemaSymbols::fgDT_NCNAME[] = { 'N', 'C', 'N', 'a', 'm', 'e', 0 };
const XMLCh SchemaSymbols::fgDT_INTEGER[] = { 'i', 'n', 't', 'e', 'g', 'e', 'r', 0 };
const XMLCh SchemaSymbols::fgDT_DECIMAL[] = { 'd', 'e', 'c', 'i', 'm', 'a', 'l', 0 };
const XMLCh SchemaSymbols::fgDT_BOOLEAN[] = { 'b', 'o', 'o', 'l', 'e', 'a', 'n', 0 };
// Includes zero, as nonNegativeInteger does; negativeInteger and positiveInteger leave it out.
const XMLCh SchemaSymbols::fgDT_NONPOSITIVEINTEGER[] = { 'n', 'o', 'n', 'P', 'o', 's', 'i', 't', 'i', 'v', 'e', 'I', 'n', 't', 'e', 'g', 'e', 'r', 0 };
const XMLCh SchemaSymbols::fgDT_NEGATIVEINTEGER[] = { 'n', 'e', 'g', 'a', 't', 'i', 'v', 'e', 'I', 'n', 't', 'e', 'g', 'e', 'r', 0 };
const XMLCh SchemaSymbols::fgDT_LONG[] = { 'l', 'o', 'n', 'g', 0 };
// Fits 32 bits, between long with 64 and short with 16; byte has 8, so its range runs from -128 to
// 127.
const XMLCh SchemaSymbols::fgDT_INT[] = { 'i', 'n', 't', 0 };
const XMLCh SchemaSymbols::fgDT_SHORT[] = { 's', 'h', 'o', 'r', 't', 0 };
const XMLCh SchemaSymbols::fgDT_BYTE[] = { 'b', 'y', 't', 'e', 0 };
const XMLCh SchemaSymbols::fgDT_NONNEGATIVEINTEGER[] = { 'n', 'o', 'n', 'N', 'e', 'g', 'a', 't', 'i', 'v', 'e', 'I', 'n', 't', 'e', 'g', 'e', 'r', 0 };
// The identifier is shortened but the text is the full schema name unsignedLong, and the same goes
// for the three unsigned types that follow.
const XMLCh SchemaSymbols::fgDT_ULONG[] = { 'u', 'n', 's', 'i', 'g', 'n', 'e', 'd', 'L', 'o', 'n', 'g', 0 };
const XMLCh SchemaSymbols::fgDT_UINT[] = { 'u', 'n', 's', 'i', 'g', 'n', 'e', 'd', 'I', 'n', 't', 0 };
const XMLCh SchemaSymbols::fgDT_USHORT[] = { 'u', 'n', 's', 'i', 'g', 'n', 'e', 'd', 'S', 'h', 'o', 'r', 't', 0 };
const XMLCh SchemaSymbols::fgDT_UBYTE[] = { 'u', 'n', 's', 'i', 'g', 'n', 'e', 'd', 'B', 'y', 't', 'e', 0 };
const XMLCh SchemaSymbols::fgDT_POSITIVEINTEGER[] = { 'p', 'o', 's', 'i', 't', 'i', 'v', 'e', 'I', 'n', 't', 'e', 'g', 'e', 'r', 0 };
const XMLCh SchemaSymbols::fgDT_DATETIME[] = { 'd', 'a', 't', 'e', 'T', 'i', 'm', 'e', 0 };
const XMLCh SchemaSymbols::fgDT_DATE[] = { 'd', 'a', 't', 'e', 0 };
const XMLCh SchemaSymbols::fgDT_TIME[] = { 't', 'i', 'm', 'e', 0 };
const XMLCh SchemaSymbols::fgDT_DURATION[] = { 'd', 'u', 'r', 'a', 't', 'i', 'o', 'n', 0 };
// The g marks the Gregorian calendar types, which name recurring or partial dates: gDay is a day
// of the month with no month or year, written like ---15.
const XMLCh SchemaSymbols::fgDT_DAY[] = { 'g', 'D', 'a', 'y', 0 };
const XMLCh SchemaSymbols::fgDT_MONTH[] = { 'g', 'M', 'o', 'n', 't', 'h', 0 };
const XMLCh SchemaSymbols::fgDT_MONTHDAY[] = { 'g', 'M', 'o', 'n', 't', 'h', 'D', 'a', 'y', 0 };
const XMLCh SchemaSymbols::fgDT_YEAR[] = { 'g', 'Y', 'e', 'a', 'r', 0 };
const XMLCh SchemaSymbols::fgDT_YEARMONTH[] = { 'g', 'Y', 'e', 'a', 'r', 'M', 'o', 'n', 't', 'h', 0 };
const XMLCh SchemaSymbols::fgDT_BASE64BINARY[] = { 'b', 'a', 's', 'e', '6', '4', 'B', 'i', 'n', 'a', 'r', 'y', 0 };
const XMLCh SchemaSymbols::fgDT_HEXBINARY[] = { 'h', 'e', 'x', 'B', 'i', 'n', 'a', 'r', 'y', 0 };
const XMLCh SchemaSymbols::fgDT_FLOAT[] = { 'f', 'l', 'o', 'a', 't', 0 };
const XMLCh SchemaSymbols::fgDT_DOUBLE[] = { 'd', 'o', 'u', 'b', 'l', 'e', 0 };
const XMLCh SchemaSymbols::fgDT_URIREFERENCE[] = { 'u', 'r', 'i', 'R', 'e', 'f', 'e', 'r', 'e', 'n', 'c', 'e', 0 };
const XMLCh SchemaSymbols::fgDT_ANYURI[] = { 'a', 'n', 'y', 'U', 'R', 'I', 0 };
const XMLCh SchemaSymbols::fgDT_QNAME[] = { 'Q', 'N', 'a', 'm', 'e', 0 };
const XMLCh SchemaSymbols::fgDT_NORMALIZEDSTRING[] = { 'n', 'o', 'r', 'm', 'a', 'l', 'i', 'z', 'e', 'd', 'S', 't', 'r', 'i', 'n', 'g', 0 };
// The base of the simple types, itself derived from anyType.
const XMLCh SchemaSymbols::fgDT_ANYSIMPLETYPE[] = { 'a', 'n', 'y', 'S', 'i', 'm', 'p', 'l', 'e', 'T', 'y', 'p', 'e', 0 };

// Library values
const XMLCh SchemaSymbols::fgRegEx_XOption[] = { 'X', 0 };
// Made of name characters, so appending it to an NCName gives an NCName again.
const XMLCh SchemaSymbols::fgRedefIdentifier[] = { '_', 'r', 'd', 'f', 'n', 0 };

} // namespace tolvar
