// The enumeration and lookup interface over one element's attribute
// definitions, which the DTD and schema declarations implement over their
// own tables.
#ifndef TOLVAR_FRAMEWORK_XMLATTDEFLIST_HPP
#define TOLVAR_FRAMEWORK_XMLATTDEFLIST_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLAttDef;

class XMLAttDefList : public XMemory {
public:
    virtual ~XMLAttDefList() {}

    virtual bool hasMoreElements() const = 0;
    virtual bool isEmpty() const = 0;
    // The definition of a name in a namespace, or null.
    virtual XMLAttDef* findAttDef(const unsigned int uriID, const XMLCh* const attName) = 0;
    virtual const XMLAttDef* findAttDef(const unsigned int uriID, const XMLCh* const attName) const = 0;
    virtual XMLAttDef* findAttDef(const XMLCh* const attURI, const XMLCh* const attName) = 0;
    virtual const XMLAttDef* findAttDef(const XMLCh* const attURI, const XMLCh* const attName) const = 0;
    virtual XMLAttDef& nextElement() = 0;
    // Starts the enumeration again.
    virtual void Reset() = 0;

protected:
    XMLAttDefList() {}

    XMLAttDefList(const XMLAttDefList&) = delete;
    XMLAttDefList& operator=(const XMLAttDefList&) = delete;
};

} // namespace tolvar

#endif
