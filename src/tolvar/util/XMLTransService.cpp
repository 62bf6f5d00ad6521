#include <tolvar/util/XMLTransService.hpp>

namespace tolvar {

namespace {
int strictIANAMode = 0;
}

XMLTransService::XMLTransService()
{
}

XMLTransService::~XMLTransService()
{
}

void XMLTransService::initTransService()
{
}

XMLTranscoder* XMLTransService::makeNewTranscoderFor(const XMLCh* const encodingName, Codes& resValue,
    const unsigned int blockSize, MemoryManager* const manager)
{
    return makeNewXMLTranscoder(encodingName, resValue, blockSize, manager);
}

void XMLTransService::strictIANAEncoding(const bool onOff)
{
    strictIANAMode = onOff ? 1 : 0;
}

bool XMLTransService::isStrictIANAEncoding()
{
    return strictIANAMode != 0;
}

} // namespace tolvar
