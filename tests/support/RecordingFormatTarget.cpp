/*
 * Keeps each write as a separate record, so a test can check how the output was split as well as
 * the joined result.
 */
#include "support/RecordingFormatTarget.hpp"

namespace tolvar::test {

void RecordingFormatTarget::writeChars(const XMLByte* const toWrite, const unsigned int count,
    XMLFormatter* const formatter)
{
    const char* const text = reinterpret_cast<const char*>(toWrite);
    // The four bytes past count are read only when fCheckZeros is set, because the && stops first.
    const bool zeros = fCheckZeros && toWrite[count] == 0 && toWrite[count + 1] == 0 && toWrite[count + 2] == 0
        && toWrite[count + 3] == 0;
    fWrites.push_back(Write { std::string(text, count), formatter, zeros });
}

std::string RecordingFormatTarget::bytes() const
{
    std::string all;
    for (const Write& write : fWrites)
        all += write.bytes;
    return all;
}

std::string byteString(std::initializer_list<unsigned int> values)
{
    std::string out;
    for (const unsigned int value : values)
        out.push_back(static_cast<char>(value));
    return out;
}

} // namespace tolvar::test
