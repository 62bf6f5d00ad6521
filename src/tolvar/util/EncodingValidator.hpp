// The set of encoding names registered with IANA. Strict encoding mode
// makes a transcoder only for a name in this set, exactly as written.
#ifndef TOLVAR_UTIL_ENCODINGVALIDATOR_HPP
#define TOLVAR_UTIL_ENCODINGVALIDATOR_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

template <class TVal>
class ValueHashTableOf;

class EncodingValidator {
public:
    ~EncodingValidator();

    // Case-sensitive, untrimmed membership.
    bool isValidEncoding(const XMLCh* const theEncoding);

    // The one instance, made on first use.
    static EncodingValidator* instance();

    // Deletes the instance; the cleanup function run by Terminate.
    static void reinitInstance();

    static EncodingValidator* fInstance;

private:
    EncodingValidator();
    EncodingValidator(const EncodingValidator&) = delete;
    EncodingValidator& operator=(const EncodingValidator&) = delete;

    void initializeRegistry();

    ValueHashTableOf<int>* fEncodingRegistry;
};

} // namespace tolvar

#endif
