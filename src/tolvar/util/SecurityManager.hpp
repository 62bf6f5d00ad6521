// Limits an application sets on a parse: how many general entity
// references a document may expand, and when the expanded text of internal
// entities counts as a runaway (more than the activation count of characters
// and more than the factor times the characters read from the input). The
// application owns it; parsers only read it. Without one the defaults below
// guard every parse.
#ifndef TOLVAR_UTIL_SECURITYMANAGER_HPP
#define TOLVAR_UTIL_SECURITYMANAGER_HPP

#include <tolvar/util/XMemory.hpp>

#include <cstdint>

namespace tolvar {

class SecurityManager : public XMemory {
public:
    static constexpr unsigned int ENTITY_EXPANSION_LIMIT = 50000;
    static constexpr std::uint64_t AMPLIFICATION_ACTIVATION = 8388608;
    static constexpr unsigned int MAX_AMPLIFICATION = 100;

    SecurityManager() = default;
    virtual ~SecurityManager();

    virtual unsigned int getEntityExpansionLimit() const { return fEntityExpansionLimit; }
    virtual void setEntityExpansionLimit(const unsigned int newLimit) { fEntityExpansionLimit = newLimit; }

    // Characters of internal-entity text below which no expansion is
    // refused, however large its factor.
    virtual std::uint64_t getAmplificationActivation() const { return fAmplificationActivation; }
    virtual void setAmplificationActivation(const std::uint64_t characters) { fAmplificationActivation = characters; }

    // Expanded characters allowed per character of input, once past the
    // activation count.
    virtual unsigned int getMaxAmplification() const { return fMaxAmplification; }
    virtual void setMaxAmplification(const unsigned int factor) { fMaxAmplification = factor; }

private:
    unsigned int fEntityExpansionLimit = ENTITY_EXPANSION_LIMIT;
    std::uint64_t fAmplificationActivation = AMPLIFICATION_ACTIVATION;
    unsigned int fMaxAmplification = MAX_AMPLIFICATION;
};

} // namespace tolvar

#endif
