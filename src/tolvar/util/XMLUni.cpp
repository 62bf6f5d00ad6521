// Generated; do not edit by hand.
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

// Markup and declaration keywords
const XMLCh XMLUni::fgAnyString[] = { 'A', 'N', 'Y', 0 };
const XMLCh XMLUni::fgAttListString[] = { 'A', 'T', 'T', 'L', 'I', 'S', 'T', 0 };
const XMLCh XMLUni::fgCommentString[] = { '<', '!', '-', '-', 0 };
const XMLCh XMLUni::fgCDATAString[] = { 'C', 'D', 'A', 'T', 'A', 0 };
const XMLCh XMLUni::fgDefaultString[] = { '#', 'D', 'E', 'F', 'A', 'U', 'L', 'T', 0 };
const XMLCh XMLUni::fgDocTypeString[] = { '<', '!', 'D', 'O', 'C', 'T', 'Y', 'P', 'E', 0 };
const XMLCh XMLUni::fgElemString[] = { 'E', 'L', 'E', 'M', 'E', 'N', 'T', 0 };
const XMLCh XMLUni::fgEmptyString[] = { 'E', 'M', 'P', 'T', 'Y', 0 };
const XMLCh XMLUni::fgEntitString[] = { 'E', 'N', 'T', 'I', 'T', 0 };
const XMLCh XMLUni::fgEntityString[] = { 'E', 'N', 'T', 'I', 'T', 'Y', 0 };
const XMLCh XMLUni::fgEntitiesString[] = { 'E', 'N', 'T', 'I', 'T', 'I', 'E', 'S', 0 };
const XMLCh XMLUni::fgEnumerationString[] = { 'E', 'N', 'U', 'M', 'E', 'R', 'A', 'T', 'I', 'O', 'N', 0 };
const XMLCh XMLUni::fgFixedString[] = { '#', 'F', 'I', 'X', 'E', 'D', 0 };
const XMLCh XMLUni::fgIESString[] = { 'I', 'E', 'S', 0 };
const XMLCh XMLUni::fgIDString[] = { 'I', 'D', 0 };
const XMLCh XMLUni::fgIDRefString[] = { 'I', 'D', 'R', 'E', 'F', 0 };
const XMLCh XMLUni::fgIDRefsString[] = { 'I', 'D', 'R', 'E', 'F', 'S', 0 };
const XMLCh XMLUni::fgImpliedString[] = { '#', 'I', 'M', 'P', 'L', 'I', 'E', 'D', 0 };
const XMLCh XMLUni::fgIgnoreString[] = { 'I', 'G', 'N', 'O', 'R', 'E', 0 };
const XMLCh XMLUni::fgIncludeString[] = { 'I', 'N', 'C', 'L', 'U', 'D', 'E', 0 };
const XMLCh XMLUni::fgNoString[] = { 'n', 'o', 0 };
const XMLCh XMLUni::fgNotationString[] = { 'N', 'O', 'T', 'A', 'T', 'I', 'O', 'N', 0 };
const XMLCh XMLUni::fgNDATAString[] = { 'N', 'D', 'A', 'T', 'A', 0 };
const XMLCh XMLUni::fgNmTokenString[] = { 'N', 'M', 'T', 'O', 'K', 'E', 'N', 0 };
const XMLCh XMLUni::fgNmTokensString[] = { 'N', 'M', 'T', 'O', 'K', 'E', 'N', 'S', 0 };
const XMLCh XMLUni::fgPCDATAString[] = { '#', 'P', 'C', 'D', 'A', 'T', 'A', 0 };
const XMLCh XMLUni::fgPIString[] = { '<', '?', 0 };
const XMLCh XMLUni::fgPubIDString[] = { 'P', 'U', 'B', 'L', 'I', 'C', 0 };
const XMLCh XMLUni::fgRefString[] = { 'R', 'E', 'F', 0 };
const XMLCh XMLUni::fgRequiredString[] = { '#', 'R', 'E', 'Q', 'U', 'I', 'R', 'E', 'D', 0 };
const XMLCh XMLUni::fgStandaloneString[] = { 's', 't', 'a', 'n', 'd', 'a', 'l', 'o', 'n', 'e', 0 };
const XMLCh XMLUni::fgVersion1_0[] = { '1', '.', '0', 0 };
const XMLCh XMLUni::fgVersion1_1[] = { '1', '.', '1', 0 };
const XMLCh XMLUni::fgSysIDString[] = { 'S', 'Y', 'S', 'T', 'E', 'M', 0 };
const XMLCh XMLUni::fgVersionString[] = { 'v', 'e', 'r', 's', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgXMLString[] = { 'x', 'm', 'l', 0 };
const XMLCh XMLUni::fgXMLStringSpace[] = { 'x', 'm', 'l', ' ', 0 };
const XMLCh XMLUni::fgXMLStringHTab[] = { 'x', 'm', 'l', '\t', 0 };
const XMLCh XMLUni::fgXMLStringCR[] = { 'x', 'm', 'l', '\r', 0 };
const XMLCh XMLUni::fgXMLStringLF[] = { 'x', 'm', 'l', '\n', 0 };
const XMLCh XMLUni::fgXMLStringSpaceU[] = { 'X', 'M', 'L', ' ', 0 };
const XMLCh XMLUni::fgXMLStringHTabU[] = { 'X', 'M', 'L', '\t', 0 };
const XMLCh XMLUni::fgXMLStringCRU[] = { 'X', 'M', 'L', '\r', 0 };
const XMLCh XMLUni::fgXMLStringLFU[] = { 'X', 'M', 'L', '\n', 0 };
const XMLCh XMLUni::fgXMLDeclString[] = { '<', '?', 'x', 'm', 'l', 0 };
const XMLCh XMLUni::fgXMLDeclStringSpace[] = { '<', '?', 'x', 'm', 'l', ' ', 0 };
const XMLCh XMLUni::fgXMLDeclStringHTab[] = { '<', '?', 'x', 'm', 'l', '\t', 0 };
const XMLCh XMLUni::fgXMLDeclStringLF[] = { '<', '?', 'x', 'm', 'l', '\n', 0 };
const XMLCh XMLUni::fgXMLDeclStringCR[] = { '<', '?', 'x', 'm', 'l', '\r', 0 };
const XMLCh XMLUni::fgXMLDeclStringSpaceU[] = { '<', '?', 'X', 'M', 'L', ' ', 0 };
const XMLCh XMLUni::fgXMLDeclStringHTabU[] = { '<', '?', 'X', 'M', 'L', '\t', 0 };
const XMLCh XMLUni::fgXMLDeclStringLFU[] = { '<', '?', 'X', 'M', 'L', '\n', 0 };
const XMLCh XMLUni::fgXMLDeclStringCRU[] = { '<', '?', 'X', 'M', 'L', '\r', 0 };
const XMLCh XMLUni::fgXMLNSString[] = { 'x', 'm', 'l', 'n', 's', 0 };
const XMLCh XMLUni::fgXMLNSColonString[] = { 'x', 'm', 'l', 'n', 's', ':', 0 };
const XMLCh XMLUni::fgYesString[] = { 'y', 'e', 's', 0 };
const XMLCh XMLUni::fgAmp[] = { 'a', 'm', 'p', 0 };
const XMLCh XMLUni::fgLT[] = { 'l', 't', 0 };
const XMLCh XMLUni::fgGT[] = { 'g', 't', 0 };
const XMLCh XMLUni::fgQuot[] = { 'q', 'u', 'o', 't', 0 };
const XMLCh XMLUni::fgApos[] = { 'a', 'p', 'o', 's', 0 };

// Encoding names and aliases
const XMLCh XMLUni::fgEBCDICEncodingString[] = { 'E', 'B', 'C', 'D', 'I', 'C', 0 };
const XMLCh XMLUni::fgEncodingString[] = { 'e', 'n', 'c', 'o', 'd', 'i', 'n', 'g', 0 };
const XMLCh XMLUni::fgIBM037EncodingString[] = { 'E', 'B', 'C', 'D', 'I', 'C', '-', 'C', 'P', '-', 'U', 'S', 0 };
const XMLCh XMLUni::fgIBM037EncodingString2[] = { 'I', 'B', 'M', '0', '3', '7', 0 };
const XMLCh XMLUni::fgIBM1140EncodingString[] = { 'I', 'B', 'M', '1', '1', '4', '0', 0 };
const XMLCh XMLUni::fgIBM1140EncodingString2[] = { 'I', 'B', 'M', '0', '1', '1', '4', '0', 0 };
const XMLCh XMLUni::fgIBM1140EncodingString3[] = { 'C', 'C', 'S', 'I', 'D', '0', '1', '1', '4', '0', 0 };
const XMLCh XMLUni::fgIBM1140EncodingString4[] = { 'C', 'P', '0', '1', '1', '4', '0', 0 };
const XMLCh XMLUni::fgISO88591EncodingString[] = { 'I', 'S', 'O', '8', '8', '5', '9', '-', '1', 0 };
const XMLCh XMLUni::fgISO88591EncodingString2[] = { 'I', 'S', 'O', '-', '8', '8', '5', '9', '-', '1', 0 };
const XMLCh XMLUni::fgISO88591EncodingString3[] = { 'I', 'S', 'O', '_', '8', '8', '5', '9', '-', '1', 0 };
const XMLCh XMLUni::fgISO88591EncodingString4[] = { 'I', 'B', 'M', '-', '8', '1', '9', 0 };
const XMLCh XMLUni::fgISO88591EncodingString5[] = { 'I', 'B', 'M', '8', '1', '9', 0 };
const XMLCh XMLUni::fgISO88591EncodingString6[] = { 'L', 'A', 'T', 'I', 'N', '1', 0 };
const XMLCh XMLUni::fgISO88591EncodingString7[] = { 'L', 'A', 'T', 'I', 'N', '-', '1', 0 };
const XMLCh XMLUni::fgISO88591EncodingString8[] = { 'L', 'A', 'T', 'I', 'N', '_', '1', 0 };
const XMLCh XMLUni::fgISO88591EncodingString9[] = { 'C', 'P', '8', '1', '9', 0 };
const XMLCh XMLUni::fgISO88591EncodingString10[] = { 'C', 'S', 'I', 'S', 'O', 'L', 'A', 'T', 'I', 'N', '1', 0 };
const XMLCh XMLUni::fgISO88591EncodingString11[] = { 'I', 'S', 'O', '-', 'I', 'R', '-', '1', '0', '0', 0 };
const XMLCh XMLUni::fgISO88591EncodingString12[] = { 'L', '1', 0 };
const XMLCh XMLUni::fgUCS4EncodingString[] = { 'U', 'C', 'S', '4', 0 };
const XMLCh XMLUni::fgUCS4EncodingString2[] = { 'U', 'C', 'S', '-', '4', 0 };
const XMLCh XMLUni::fgUCS4EncodingString3[] = { 'U', 'C', 'S', '_', '4', 0 };
const XMLCh XMLUni::fgUCS4BEncodingString[] = { 'U', 'C', 'S', '-', '4', ' ', '(', 'B', 'E', ')', 0 };
const XMLCh XMLUni::fgUCS4BEncodingString2[] = { 'U', 'C', 'S', '-', '4', 'B', 'E', 0 };
const XMLCh XMLUni::fgUCS4LEncodingString[] = { 'U', 'C', 'S', '-', '4', ' ', '(', 'L', 'E', ')', 0 };
const XMLCh XMLUni::fgUCS4LEncodingString2[] = { 'U', 'C', 'S', '-', '4', 'L', 'E', 0 };
const XMLCh XMLUni::fgUSASCIIEncodingString[] = { 'U', 'S', '-', 'A', 'S', 'C', 'I', 'I', 0 };
const XMLCh XMLUni::fgUSASCIIEncodingString2[] = { 'U', 'S', 'A', 'S', 'C', 'I', 'I', 0 };
const XMLCh XMLUni::fgUSASCIIEncodingString3[] = { 'A', 'S', 'C', 'I', 'I', 0 };
const XMLCh XMLUni::fgUSASCIIEncodingString4[] = { 'U', 'S', '_', 'A', 'S', 'C', 'I', 'I', 0 };
const XMLCh XMLUni::fgUTF8EncodingString[] = { 'U', 'T', 'F', '-', '8', 0 };
const XMLCh XMLUni::fgUTF8EncodingString2[] = { 'U', 'T', 'F', '8', 0 };
const XMLCh XMLUni::fgUTF16EncodingString[] = { 'U', 'T', 'F', '-', '1', '6', 0 };
const XMLCh XMLUni::fgUTF16EncodingString2[] = { 'U', 'C', 'S', '2', 0 };
const XMLCh XMLUni::fgUTF16EncodingString3[] = { 'I', 'B', 'M', '1', '2', '0', '0', 0 };
const XMLCh XMLUni::fgUTF16EncodingString4[] = { 'I', 'B', 'M', '-', '1', '2', '0', '0', 0 };
const XMLCh XMLUni::fgUTF16EncodingString5[] = { 'U', 'T', 'F', '1', '6', 0 };
const XMLCh XMLUni::fgUTF16BEncodingString[] = { 'U', 'T', 'F', '-', '1', '6', ' ', '(', 'B', 'E', ')', 0 };
const XMLCh XMLUni::fgUTF16BEncodingString2[] = { 'U', 'T', 'F', '-', '1', '6', 'B', 'E', 0 };
const XMLCh XMLUni::fgUTF16LEncodingString[] = { 'U', 'T', 'F', '-', '1', '6', ' ', '(', 'L', 'E', ')', 0 };
const XMLCh XMLUni::fgUTF16LEncodingString2[] = { 'U', 'T', 'F', '-', '1', '6', 'L', 'E', 0 };
const XMLCh XMLUni::fgWin1252EncodingString[] = { 'W', 'I', 'N', 'D', 'O', 'W', 'S', '-', '1', '2', '5', '2', 0 };
const XMLCh XMLUni::fgXMLChEncodingString[] = { 'T', 'O', 'L', 'V', 'A', 'R', '-', 'X', 'M', 'L', 'C', 'H', 0 };

// Message domains
const XMLCh XMLUni::fgExceptDomain[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'm', 'e', 's', 's', 'a', 'g', 'e', 's', '/', 'K', 'e', 'm', 'r', 'a', 'E', 'r', 'r', 'o', 'r', 's', 0 };
const XMLCh XMLUni::fgValidityDomain[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'm', 'e', 's', 's', 'a', 'g', 'e', 's', '/', 'X', 'M', 'L', 'V', 'a', 'l', 'i', 'd', 'i', 't', 'y', 0 };
const XMLCh XMLUni::fgXMLErrDomain[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'm', 'e', 's', 's', 'a', 'g', 'e', 's', '/', 'X', 'M', 'L', 'E', 'r', 'r', 'o', 'r', 's', 0 };
const XMLCh XMLUni::fgXMLDOMMsgDomain[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'm', 'e', 's', 's', 'a', 'g', 'e', 's', '/', 'X', 'M', 'L', 'D', 'O', 'M', 'M', 's', 'g', 0 };

// Namespace names
const XMLCh XMLUni::fgUnknownURIName[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'U', 'k', 'n', 'o', 'w', 'n', 'N', 'S', 0 };
const XMLCh XMLUni::fgXMLNSURIName[] = { 'h', 't', 't', 'p', ':', '/', '/', 'w', 'w', 'w', '.', 'w', '3', '.', 'o', 'r', 'g', '/', '2', '0', '0', '0', '/', 'x', 'm', 'l', 'n', 's', '/', 0 };
const XMLCh XMLUni::fgXMLURIName[] = { 'h', 't', 't', 'p', ':', '/', '/', 'w', 'w', 'w', '.', 'w', '3', '.', 'o', 'r', 'g', '/', 'X', 'M', 'L', '/', '1', '9', '9', '8', '/', 'n', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', 0 };

// Scanner names
const XMLCh XMLUni::fgWFXMLScanner[] = { 'W', 'F', 'X', 'M', 'L', 'S', 'c', 'a', 'n', 'n', 'e', 'r', 0 };
const XMLCh XMLUni::fgIGXMLScanner[] = { 'I', 'G', 'X', 'M', 'L', 'S', 'c', 'a', 'n', 'n', 'e', 'r', 0 };
const XMLCh XMLUni::fgSGXMLScanner[] = { 'S', 'G', 'X', 'M', 'L', 'S', 'c', 'a', 'n', 'n', 'e', 'r', 0 };
const XMLCh XMLUni::fgDGXMLScanner[] = { 'D', 'G', 'X', 'M', 'L', 'S', 'c', 'a', 'n', 'n', 'e', 'r', 0 };

// Exception type names
const XMLCh XMLUni::fgArrayIndexOutOfBoundsException_Name[] = { 'A', 'r', 'r', 'a', 'y', 'I', 'n', 'd', 'e', 'x', 'O', 'u', 't', 'o', 'f', 'B', 'o', 'u', 'n', 'd', 's', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgEmptyStackException_Name[] = { 'E', 'm', 'p', 't', 'y', 'S', 't', 'a', 'c', 'k', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgIllegalArgumentException_Name[] = { 'I', 'l', 'l', 'e', 'g', 'a', 'l', 'A', 'r', 'g', 'u', 'm', 'e', 'n', 't', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgInvalidCastException_Name[] = { 'I', 'n', 'v', 'a', 'l', 'i', 'd', 'C', 'a', 's', 't', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgIOException_Name[] = { 'I', 'O', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgNoSuchElementException_Name[] = { 'N', 'o', 'S', 'u', 'h', 'h', 'E', 'l', 'e', 'e', 'm', 'e', 'n', 't', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgNullPointerException_Name[] = { 'N', 'u', 'l', 'l', 'P', 'o', 'i', 'n', 't', 'e', 'r', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgXMLPlatformUtilsException_Name[] = { 'X', 'M', 'L', 'P', 'l', 'a', 't', 'f', 'o', 'r', 'm', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgRuntimeException_Name[] = { 'R', 'u', 'n', 't', 'i', 'm', 'e', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgTranscodingException_Name[] = { 'T', 'r', 'a', 'n', 's', 'c', 'o', 'd', 'i', 'n', 'g', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgUnexpectedEOFException_Name[] = { 'U', 'n', 'e', 'x', 'p', 'e', 'c', 't', 'e', 'd', 'E', 'O', 'F', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgUnsupportedEncodingException_Name[] = { 'U', 'n', 's', 'u', 'p', 'p', 'o', 'r', 't', 'e', 'd', 'E', 'n', 'c', 'o', 'd', 'i', 'n', 'g', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgUTFDataFormatException_Name[] = { 'U', 'T', 'F', 'D', 'a', 't', 'a', 'F', 'o', 'r', 'm', 'a', 't', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgNetAccessorException_Name[] = { 'N', 'e', 't', 'A', 'c', 'c', 'e', 's', 's', 'o', 'r', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgMalformedURLException_Name[] = { 'M', 'a', 'l', 'f', 'o', 'r', 'm', 'e', 'd', 'U', 'R', 'L', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgNumberFormatException_Name[] = { 'N', 'u', 'm', 'b', 'e', 'r', 'F', 'o', 'r', 'm', 'a', 't', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgParseException_Name[] = { 'P', 'a', 'r', 's', 'e', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgInvalidDatatypeFacetException_Name[] = { 'I', 'n', 'v', 'a', 'l', 'i', 'd', 'D', 'a', 't', 'a', 't', 'y', 'p', 'e', 'F', 'a', 'c', 'e', 't', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgInvalidDatatypeValueException_Name[] = { 'I', 'n', 'v', 'a', 'l', 'i', 'd', 'D', 'a', 't', 'a', 't', 'y', 'p', 'e', 'V', 'a', 'l', 'u', 'e', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgSchemaDateTimeException_Name[] = { 'S', 'c', 'h', 'e', 'm', 'a', 'D', 'a', 't', 'e', 'T', 'i', 'm', 'e', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgXPathException_Name[] = { 'X', 'P', 'a', 't', 'h', 'E', 'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', 0 };

// Special lexical values
const XMLCh XMLUni::fgNegINFString[] = { '-', 'I', 'N', 'F', 0 };
const XMLCh XMLUni::fgNegZeroString[] = { '-', '0', 0 };
const XMLCh XMLUni::fgPosZeroString[] = { '0', 0 };
const XMLCh XMLUni::fgPosINFString[] = { 'I', 'N', 'F', 0 };
const XMLCh XMLUni::fgNaNString[] = { 'N', 'a', 'N', 0 };
const XMLCh XMLUni::fgEString[] = { 'E', 0 };
const XMLCh XMLUni::fgZeroString[] = { '0', 0 };
const XMLCh XMLUni::fgNullString[] = { 'n', 'u', 'l', 'l', 0 };

// Parser features and properties
const XMLCh XMLUni::fgSAX2CoreValidation[] = { 'h', 't', 't', 'p', ':', '/', '/', 'x', 'm', 'l', '.', 'o', 'r', 'g', '/', 's', 'a', 'x', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'v', 'a', 'l', 'i', 'd', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgSAX2CoreNameSpaces[] = { 'h', 't', 't', 'p', ':', '/', '/', 'x', 'm', 'l', '.', 'o', 'r', 'g', '/', 's', 'a', 'x', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'n', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', 's', 0 };
const XMLCh XMLUni::fgSAX2CoreNameSpacePrefixes[] = { 'h', 't', 't', 'p', ':', '/', '/', 'x', 'm', 'l', '.', 'o', 'r', 'g', '/', 's', 'a', 'x', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'n', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', '-', 'p', 'r', 'e', 'f', 'i', 'x', 'e', 's', 0 };
const XMLCh XMLUni::fgTolvarDynamic[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'v', 'a', 'l', 'i', 'd', 'a', 't', 'i', 'o', 'n', '/', 'd', 'y', 'n', 'a', 'm', 'i', 'c', 0 };
const XMLCh XMLUni::fgTolvarSchema[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'v', 'a', 'l', 'i', 'd', 'a', 't', 'i', 'o', 'n', '/', 's', 'c', 'h', 'e', 'm', 'a', 0 };
const XMLCh XMLUni::fgTolvarSchemaFullChecking[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'v', 'a', 'l', 'i', 'd', 'a', 't', 'i', 'o', 'n', '/', 's', 'c', 'h', 'e', 'm', 'a', '-', 'f', 'u', 'l', 'l', '-', 'c', 'h', 'e', 'c', 'k', 'i', 'n', 'g', 0 };
const XMLCh XMLUni::fgTolvarLoadExternalDTD[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'n', 'o', 'n', 'v', 'a', 'l', 'i', 'd', 'a', 't', 'i', 'n', 'g', '/', 'l', 'o', 'a', 'd', '-', 'e', 'x', 't', 'e', 'r', 'n', 'a', 'l', '-', 'd', 't', 'd', 0 };
const XMLCh XMLUni::fgTolvarContinueAfterFatalError[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'c', 'o', 'n', 't', 'i', 'n', 'u', 'e', '-', 'a', 'f', 't', 'e', 'r', '-', 'f', 'a', 't', 'a', 'l', '-', 'e', 'r', 'r', 'o', 'r', 0 };
const XMLCh XMLUni::fgTolvarValidationErrorAsFatal[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'v', 'a', 'l', 'i', 'd', 'a', 't', 'i', 'o', 'n', '-', 'e', 'r', 'r', 'o', 'r', '-', 'a', 's', '-', 'f', 'a', 't', 'a', 'l', 0 };
const XMLCh XMLUni::fgTolvarCalculateSrcOfs[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'c', 'a', 'l', 'c', 'u', 'l', 'a', 't', 'e', '-', 's', 'r', 'c', '-', 'o', 'f', 's', 0 };
const XMLCh XMLUni::fgTolvarStandardUriConformant[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 's', 't', 'a', 'n', 'd', 'a', 'r', 'd', '-', 'u', 'r', 'i', '-', 'c', 'o', 'n', 'f', 'o', 'r', 'm', 'a', 'n', 't', 0 };
const XMLCh XMLUni::fgTolvarSchemaExternalSchemaLocation[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'p', 'r', 'o', 'p', 'e', 'r', 't', 'i', 'e', 's', '/', 's', 'c', 'h', 'e', 'm', 'a', '/', 'e', 'x', 't', 'e', 'r', 'n', 'a', 'l', '-', 's', 'c', 'h', 'e', 'm', 'a', 'L', 'o', 'c', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgTolvarSecurityManager[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'p', 'r', 'o', 'p', 'e', 'r', 't', 'i', 'e', 's', '/', 's', 'e', 'c', 'u', 'r', 'i', 't', 'y', '-', 'm', 'a', 'n', 'a', 'g', 'e', 'r', 0 };
const XMLCh XMLUni::fgTolvarSchemaExternalNoNameSpaceSchemaLocation[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'p', 'r', 'o', 'p', 'e', 'r', 't', 'i', 'e', 's', '/', 's', 'c', 'h', 'e', 'm', 'a', '/', 'e', 'x', 't', 'e', 'r', 'n', 'a', 'l', '-', 'n', 'o', 'N', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', 'S', 'c', 'h', 'e', 'm', 'a', 'L', 'o', 'c', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgTolvarScannerName[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'p', 'r', 'o', 'p', 'e', 'r', 't', 'i', 'e', 's', '/', 's', 'c', 'a', 'n', 'n', 'e', 'r', 'N', 'a', 'm', 'e', 0 };
const XMLCh XMLUni::fgTolvarUserAdoptsDOMDocument[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'd', 'o', 'm', '/', 'u', 's', 'e', 'r', '-', 'a', 'd', 'o', 'p', 't', 's', '-', 'D', 'O', 'M', 'D', 'o', 'c', 'u', 'm', 'e', 'n', 't', 0 };
const XMLCh XMLUni::fgTolvarCacheGrammarFromParse[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'v', 'a', 'l', 'i', 'd', 'a', 't', 'i', 'o', 'n', '/', 'c', 'a', 'c', 'h', 'e', '-', 'g', 'r', 'a', 'm', 'm', 'a', 'r', 'F', 'r', 'o', 'm', 'P', 'a', 'r', 's', 'e', 0 };
const XMLCh XMLUni::fgTolvarUseCachedGrammarInParse[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'v', 'a', 'l', 'i', 'd', 'a', 't', 'i', 'o', 'n', '/', 'u', 's', 'e', '-', 'c', 'a', 'c', 'h', 'e', 'd', 'G', 'r', 'a', 'm', 'm', 'a', 'r', 'I', 'n', 'P', 'r', 's', 'e', 0 };

// DOM configuration parameter names
const XMLCh XMLUni::fgDOMCanonicalForm[] = { 'c', 'a', 'n', 'o', 'n', 'i', 'c', 'a', 'l', '-', 'f', 'o', 'r', 'm', 0 };
const XMLCh XMLUni::fgDOMCDATASections[] = { 'c', 'd', 'a', 't', 'a', '-', 's', 'e', 'c', 't', 'i', 'o', 'n', 's', 0 };
const XMLCh XMLUni::fgDOMComments[] = { 'c', 'o', 'm', 'm', 'e', 'n', 't', 's', 0 };
const XMLCh XMLUni::fgDOMCharsetOverridesXMLEncoding[] = { 'c', 'h', 'a', 'r', 's', 'e', 't', '-', 'o', 'v', 'e', 'r', 'r', 'i', 'd', 'e', 's', '-', 'x', 'm', 'l', '-', 'e', 'n', 'c', 'o', 'd', 'i', 'n', 'g', 0 };
const XMLCh XMLUni::fgDOMDatatypeNormalization[] = { 'd', 'a', 't', 'a', 't', 'y', 'p', 'e', '-', 'n', 'o', 'r', 'm', 'a', 'l', 'i', 'z', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgDOMEntities[] = { 'e', 'n', 't', 'i', 't', 'i', 'e', 's', 0 };
const XMLCh XMLUni::fgDOMInfoset[] = { 'i', 'n', 'f', 'o', 's', 'e', 't', 0 };
const XMLCh XMLUni::fgDOMNamespaces[] = { 'n', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', 's', 0 };
const XMLCh XMLUni::fgDOMNamespaceDeclarations[] = { 'n', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', '-', 'd', 'e', 'c', 'l', 'a', 'r', 'a', 't', 'i', 'o', 'n', 's', 0 };
const XMLCh XMLUni::fgDOMSupportedMediatypesOnly[] = { 's', 'u', 'p', 'p', 'o', 'r', 't', 'e', 'd', '-', 'm', 'e', 'd', 'i', 'a', 't', 'y', 'p', 'e', 's', '-', 'o', 'n', 'l', 'y', 0 };
const XMLCh XMLUni::fgDOMValidateIfSchema[] = { 'v', 'a', 'l', 'i', 'd', 'a', 't', 'e', '-', 'i', 'f', '-', 's', 'c', 'h', 'e', 'm', 'a', 0 };
const XMLCh XMLUni::fgDOMValidation[] = { 'v', 'a', 'l', 'i', 'd', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgDOMWhitespaceInElementContent[] = { 'w', 'h', 'i', 't', 'e', 's', 'p', 'a', 'c', 'e', '-', 'i', 'n', '-', 'e', 'l', 'e', 'm', 'e', 'n', 't', '-', 'c', 'o', 'n', 't', 'e', 'n', 't', 0 };

// DOM serializer feature names
const XMLCh XMLUni::fgDOMWRTCanonicalForm[] = { 'c', 'a', 'n', 'o', 'n', 'i', 'c', 'a', 'l', '-', 'f', 'o', 'r', 'm', 0 };
const XMLCh XMLUni::fgDOMWRTDiscardDefaultContent[] = { 'd', 'i', 's', 'c', 'a', 'r', 'd', '-', 'd', 'e', 'f', 'a', 'u', 'l', 'l', 't', '-', 'c', 'o', 'n', 't', 'e', 'n', 't', 0 };
const XMLCh XMLUni::fgDOMWRTEntities[] = { 'e', 'n', 't', 'i', 't', 'i', 'e', 's', 0 };
const XMLCh XMLUni::fgDOMWRTFormatPrettyPrint[] = { 'f', 'o', 'r', 'm', 'a', 't', '-', 'p', 'r', 'e', 't', 't', 'y', '-', 'p', 'r', 'i', 'n', 't', 0 };
const XMLCh XMLUni::fgDOMWRTNormalizeCharacters[] = { 'n', 'o', 'r', 'm', 'a', 'l', 'i', 'z', 'e', '-', 'c', 'h', 'a', 'r', 'a', 'c', 't', 'e', 'r', 's', 0 };
const XMLCh XMLUni::fgDOMWRTSplitCdataSections[] = { 's', 'p', 'l', 'i', 't', '-', 'c', 'd', 'a', 't', 'a', '-', 's', 'e', 'c', 't', 'i', 'o', 'n', 's', 0 };
const XMLCh XMLUni::fgDOMWRTValidation[] = { 'v', 'a', 'l', 'i', 'd', 'a', 't', 'i', 'o', 'n', 0 };
const XMLCh XMLUni::fgDOMWRTWhitespaceInElementContent[] = { 'w', 'h', 'i', 't', 'e', 's', 'p', 'a', 'c', 'e', '-', 'i', 'n', '-', 'e', 'l', 'e', 'm', 'e', 'n', 't', '-', 'c', 'o', 'n', 't', 'e', 'n', 't', 0 };
const XMLCh XMLUni::fgDOMWRTBOM[] = { 'h', 't', 't', 'p', ':', '/', '/', 't', 'o', 'l', 'v', 'a', 'r', '.', 'o', 'r', 'g', '/', 'x', 'm', 'l', '/', 'f', 'e', 'a', 't', 'u', 'r', 'e', 's', '/', 'd', 'o', 'm', '/', 'b', 'y', 't', 'e', '-', 'o', 'r', 'd', 'e', 'r', '-', 'm', 'a', 'r', 'k', 0 };

// Other constants
const XMLCh XMLUni::fgLocalHostString[] = { 'l', 'o', 'c', 'a', 'l', 'h', 'o', 's', 't', 0 };
const XMLCh XMLUni::fgZeroLenString[] = { 0 };
const XMLCh XMLUni::fgDTDEntityString[] = { '[', 'd', 't', 'd', ']', 0 };
const char XMLUni::fgTolvarcDefaultLocale[] = "en_US";

} // namespace tolvar
