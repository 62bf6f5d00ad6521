/*
 * Binds the two code page 1140 tables to the general table transcoder; xlatThisOne reads the first
 * one directly, so it needs no object.
 */
#include <tolvar/util/XMLIBM1140Transcoder.hpp>

#include <tolvar/util/CodePageTables.hpp>

namespace tolvar {

XMLIBM1140Transcoder::XMLIBM1140Transcoder(const XMLCh* const encodingName, const unsigned int blockSize)
    : XML256TableTranscoder(encodingName, blockSize, gIBM1140FromTable, gIBM1140ToTable, gIBM1140ToTableSize)
{
}

XMLIBM1140Transcoder::~XMLIBM1140Transcoder()
{
}

XMLCh XMLIBM1140Transcoder::xlatThisOne(const XMLByte toXlat)
{
    return gIBM1140FromTable[toXlat];
}

} // namespace tolvar
