#include <tolvar/framework/XMLRecognizer.hpp>

#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

namespace {

const unsigned int kSensedFamilies = 8;

const XMLCh* const encodingNameTable[kSensedFamilies] = {
    XMLUni::fgEBCDICEncodingString,
    XMLUni::fgUCS4BEncodingString,
    XMLUni::fgUCS4LEncodingString,
    XMLUni::fgUSASCIIEncodingString,
    XMLUni::fgUTF8EncodingString,
    XMLUni::fgUTF16BEncodingString,
    XMLUni::fgUTF16LEncodingString,
    XMLUni::fgXMLChEncodingString,
};

} // namespace

const XMLCh* XMLRecognizer::nameForEncoding(const Encodings theEncoding)
{
    const unsigned int index = static_cast<unsigned int>(theEncoding);
    if (index >= kSensedFamilies)
        ThrowXML(RuntimeException, XMLExcepts::PassedRecognizerEncodingNotKnown);
    return encodingNameTable[index];
}

} // namespace tolvar
