/*
 * Serves code page 037 from shared tables: the constructor hands both directions to the table base
 * class, and xlatThisOne reads the same from-table without an object.
 */
#include <tolvar/util/XMLEBCDICTranscoder.hpp>

#include <tolvar/util/CodePageTables.hpp>

namespace tolvar {

XMLEBCDICTranscoder::XMLEBCDICTranscoder(const XMLCh* const encodingName, const unsigned int blockSize)
    : XML256TableTranscoder(encodingName, blockSize, gIBM037FromTable, gIBM037ToTable, gIBM037ToTableSize)
{
}

XMLEBCDICTranscoder::~XMLEBCDICTranscoder()
{
}

XMLCh XMLEBCDICTranscoder::xlatThisOne(const XMLByte toXlat)
{
    return gIBM037FromTable[toXlat];
}

} // namespace tolvar
