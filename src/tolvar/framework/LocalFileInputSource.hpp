// A local file, named by a path that is made absolute against the current
// directory (or against a base path) when it is relative.
#ifndef TOLVAR_FRAMEWORK_LOCALFILEINPUTSOURCE_HPP
#define TOLVAR_FRAMEWORK_LOCALFILEINPUTSOURCE_HPP

#include <tolvar/sax/InputSource.hpp>

namespace tolvar {

class LocalFileInputSource : public InputSource {
public:
    // The system id is the path resolved against basePath's folder.
    LocalFileInputSource(const XMLCh* const basePath, const XMLCh* const relativePath,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // The system id is the path resolved against the current directory.
    LocalFileInputSource(const XMLCh* const filePath, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~LocalFileInputSource() override;

    // Null when the file cannot be opened.
    BinInputStream* makeStream() const override;
};

} // namespace tolvar

#endif
