/*
 * Defines the empty constructor and destructor of the abstract transcoder base.
 */
#include <tolvar/util/XMLLCPTranscoder.hpp>

namespace tolvar {

XMLLCPTranscoder::XMLLCPTranscoder()
{
}

XMLLCPTranscoder::~XMLLCPTranscoder()
{
}

} // namespace tolvar
