// Stand-ins for the element types that later subsystems keep in the
// collection templates: one with a virtual destructor (and a derived class
// whose destructor only that reaches), one with a non-virtual destructor,
// one with no destructor of its own, and named and numbered ones for the
// pools. Destructors log the element's id, so tests see what was deleted,
// how often and in which order.
#ifndef TOLVAR_TESTS_SUPPORT_STANDINELEMENTS_HPP
#define TOLVAR_TESTS_SUPPORT_STANDINELEMENTS_HPP

#include <tolvar/util/XMemory.hpp>

#include "support/TestStrings.hpp"

#include <vector>

namespace tolvar::test {

// Ids of stand-ins in the order their destructors ran.
std::vector<int>& destroyedIds();

class VirtualElem : public XMemory {
public:
    explicit VirtualElem(int id)
        : fId(id)
    {
    }
    virtual ~VirtualElem() { destroyedIds().push_back(fId); }
    int id() const { return fId; }

private:
    int fId;
};

// Logs -id as well, so a deletion through VirtualElem's static type that
// reaches this destructor shows both.
class DerivedElem : public VirtualElem {
public:
    explicit DerivedElem(int id)
        : VirtualElem(id)
    {
    }
    ~DerivedElem() override { destroyedIds().push_back(-id()); }
};

class PlainElem : public XMemory {
public:
    explicit PlainElem(int id)
        : fId(id)
    {
    }
    ~PlainElem() { destroyedIds().push_back(fId); }
    int id() const { return fId; }

private:
    int fId;
};

// Deleting one only gives its storage back; tests watch the memory manager.
struct RecordElem : public XMemory {
    explicit RecordElem(int id)
        : fId(id)
    {
    }
    int id() const { return fId; }

    int fId;
};

// A declaration that carries its own name and takes an id from a pool; the
// two classes below give it a non-virtual and a virtual destructor.
class NamedElemBase : public XMemory {
public:
    NamedElemBase(const char* name, int logId)
        : fName(name)
        , fLogId(logId)
    {
    }
    const XMLCh* getKey() const { return fName.get(); }
    void setId(unsigned int id) { fId = id; }
    unsigned int getId() const { return fId; }
    int logId() const { return fLogId; }

protected:
    ~NamedElemBase() { destroyedIds().push_back(fLogId); }

private:
    XStr fName;
    int fLogId;
    unsigned int fId = 0;
};

class NamedPlainElem : public NamedElemBase {
public:
    using NamedElemBase::NamedElemBase;
    ~NamedPlainElem() {}
};

class NamedVirtualElem : public NamedElemBase {
public:
    using NamedElemBase::NamedElemBase;
    virtual ~NamedVirtualElem() {}
};

// An element of the three-key pool: a virtual destructor and an id.
class IdElem : public VirtualElem {
public:
    using VirtualElem::VirtualElem;
    void setId(unsigned int id) { fPoolId = id; }
    unsigned int getId() const { return fPoolId; }

private:
    unsigned int fPoolId = 0;
};

} // namespace tolvar::test

#endif
