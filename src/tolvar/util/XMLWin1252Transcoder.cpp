/*
 * Binds the table-driven base transcoder to the code page 1252 tables; this class adds no
 * conversion code of its own.
 */
#include <tolvar/util/XMLWin1252Transcoder.hpp>

#include <tolvar/util/CodePageTables.hpp>

namespace tolvar {

XMLWin1252Transcoder::XMLWin1252Transcoder(const XMLCh* const encodingName, const unsigned int blockSize)
    : XML256TableTranscoder(encodingName, blockSize, gWin1252FromTable, gWin1252ToTable, gWin1252ToTableSize)
{
}

XMLWin1252Transcoder::~XMLWin1252Transcoder()
{
}

} // namespace tolvar
