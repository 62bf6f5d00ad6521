// Serves documents and external entities from memory by system id, so that
// a parse or a schema load opens no file. A text is served for the id it
// was added under, and for every id that ends in "/" and that name (the
// name made absolute by a parser); any other id gets null, or, when asked
// for, an empty entity. Every id asked is recorded, so a test can count
// reads. As an EntityResolver it serves the SAX and DOM parsers; source()
// serves an XMLEntityHandler's resolver (RecordingEntityHandler).
#ifndef TOLVAR_TESTS_SUPPORT_MEMORYENTITYRESOLVER_HPP
#define TOLVAR_TESTS_SUPPORT_MEMORYENTITYRESOLVER_HPP

#include <tolvar/sax/EntityResolver.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tolvar::test {

class MemoryEntityResolver : public EntityResolver {
public:
    MemoryEntityResolver() = default;
    explicit MemoryEntityResolver(std::map<std::string, std::string> texts)
        : fTexts(std::move(texts))
    {
    }

    void add(const std::string& name, std::string text) { fTexts[name] = std::move(text); }
    // Ids without a text get an empty entity instead of null.
    void serveOthersEmpty(const bool serve) { fServeEmpty = serve; }

    InputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId) override;
    // The same, for a resolver that has no public id to give.
    InputSource* source(const XMLCh* const systemId) { return resolveEntity(nullptr, systemId); }

    const std::vector<std::string>& asked() const { return fAsked; }
    // How often an id of that name (as served) was asked.
    std::size_t timesAsked(const std::string& name) const;
    void clearAsked() { fAsked.clear(); }

private:
    const std::string* textFor(const std::string& systemId) const;

    std::map<std::string, std::string> fTexts;
    std::vector<std::string> fAsked;
    bool fServeEmpty = false;
    const std::string fEmpty;
};

} // namespace tolvar::test

#endif
