// One operation of a compiled regular expression. A program is a chain of
// operations, each naming its continuation; a null continuation ends the
// program. Subclasses carry the data of their kinds; asking an operation for
// data its kind does not have throws RuntimeException NotSupported. Every
// operation belongs to the OpFactory that made it.
#ifndef TOLVAR_UTIL_REGX_OP_HPP
#define TOLVAR_UTIL_REGX_OP_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class Token;

class Op : public XMemory {
public:
    enum opType : short {
        OP_DOT = 0,
        OP_CHAR = 1,
        OP_RANGE = 3,
        OP_NRANGE = 4,
        OP_ANCHOR = 5,
        OP_STRING = 6,
        OP_CLOSURE = 7,
        OP_NONGREEDY_CLOSURE = 8,
        OP_QUESTION = 9,
        OP_NONGREEDY_QUESTION = 10,
        OP_UNION = 11,
        OP_CAPTURE = 15,
        OP_BACKREFERENCE = 16,
        OP_LOOKAHEAD = 20,
        OP_NEGATIVE_LOOKAHEAD = 21,
        OP_LOOKBEHIND = 22,
        OP_NEGATIVE_LOOKBEHIND = 23,
        OP_INDEPENDENT = 24,
        OP_MODIFIER = 25,
        OP_CONDITION = 26
    };

    virtual ~Op();

    short getOpType() const { return fOpType; }
    const Op* getNextOp() const { return fNextOp; }
    void setNextOp(const Op* const next) { fNextOp = next; }

    // Where the operation stands in its factory's list, from 0; the matcher
    // indexes per-operation tables with it.
    unsigned int getIndex() const { return fIndex; }

    virtual int getData() const;
    virtual int getData2() const;
    virtual int getSize() const;
    virtual int getRefNo() const;
    virtual const Op* getConditionFlow() const;
    virtual const Op* getYesFlow() const;
    virtual const Op* getNoFlow() const;
    virtual const Op* elementAt(const int index) const;
    virtual const Op* getChild() const;
    virtual const Token* getToken() const;
    virtual const XMLCh* getLiteral() const;

    Op(const Op&) = delete;
    Op& operator=(const Op&) = delete;

protected:
    explicit Op(const short type);

private:
    friend class OpFactory;

    short fOpType;
    const Op* fNextOp;
    unsigned int fIndex;
};

} // namespace tolvar

#endif
