// A format target that keeps every write it is handed: the bytes, which
// formatter sent them and, when asked to look, whether four zero bytes
// followed them (only for writers that promise them: the bytes after the
// count are read).
#ifndef TOLVAR_TESTS_SUPPORT_RECORDINGFORMATTARGET_HPP
#define TOLVAR_TESTS_SUPPORT_RECORDINGFORMATTARGET_HPP

#include <tolvar/framework/XMLFormatTarget.hpp>

#include <string>
#include <vector>

namespace tolvar::test {

class RecordingFormatTarget : public XMLFormatTarget {
public:
    struct Write {
        std::string bytes;
        XMLFormatter* formatter;
        bool zeroTerminated;
    };

    explicit RecordingFormatTarget(const bool checkZeros = false)
        : fCheckZeros(checkZeros)
    {
    }

    void writeChars(const XMLByte* const toWrite, const unsigned int count, XMLFormatter* const formatter) override;
    void flush() override { ++fFlushes; }

    // Every byte written so far, in order.
    std::string bytes() const;
    const std::vector<Write>& writes() const { return fWrites; }
    unsigned int flushes() const { return fFlushes; }
    void clear() { fWrites.clear(); }

private:
    std::vector<Write> fWrites;
    unsigned int fFlushes = 0;
    bool fCheckZeros;
};

// Bytes from a list of values, for expected output that is not ASCII.
std::string byteString(std::initializer_list<unsigned int> values);

} // namespace tolvar::test

#endif
