// The enumeration interface of the collections' enumerators. Enumerators
// are plain objects (locals, or the global new and delete).
#ifndef TOLVAR_UTIL_XMLENUMERATOR_HPP
#define TOLVAR_UTIL_XMLENUMERATOR_HPP

namespace tolvar {

template <class TElem>
class XMLEnumerator {
public:
    virtual ~XMLEnumerator() {}

    virtual bool hasMoreElements() const = 0;

    // The next element itself (not a copy); moves past it.
    virtual TElem& nextElement() = 0;

    // Starts again from the first element.
    virtual void Reset() = 0;

protected:
    XMLEnumerator() {}
    XMLEnumerator(const XMLEnumerator&) = default;
    XMLEnumerator& operator=(const XMLEnumerator&) = default;
};

} // namespace tolvar

#endif
