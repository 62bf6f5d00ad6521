// The verdicts that element and attribute declarations keep for the
// post-validation view of an instance: whether the last item validated
// against them was valid, and how far it was validated.
#ifndef TOLVAR_VALIDATORS_SCHEMA_PSVIDEFS_HPP
#define TOLVAR_VALIDATORS_SCHEMA_PSVIDEFS_HPP

namespace tolvar {

class PSVIDefs {
public:
    enum Validity : unsigned char { VALIDITY_NOTKNOWN = 1, VALIDITY_INVALID = 2, VALIDITY_VALID = 3 };
    enum Validation : unsigned char { VALIDATION_NONE = 1, VALIDATION_PARTIAL = 2, VALIDATION_FULL = 3 };

    PSVIDefs() = delete;
};

} // namespace tolvar

#endif
