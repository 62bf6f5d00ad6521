// Makes and owns the operations of one compiled expression. Each operation
// is numbered by the order in which it was made; all of them are deleted
// with the factory.
#ifndef TOLVAR_UTIL_REGX_OPFACTORY_HPP
#define TOLVAR_UTIL_REGX_OPFACTORY_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/util/regx/Op.hpp>

namespace tolvar {

class CharOp;
class ChildOp;
class ConditionOp;
class ModifierOp;
class RangeOp;
class StringOp;
class UnionOp;

class OpFactory : public XMemory {
public:
    explicit OpFactory(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~OpFactory();

    Op* createDotOp();
    CharOp* createCharOp(const int data);
    CharOp* createAnchorOp(const int data);
    // +n at the start of group n, -n at its end.
    CharOp* createCaptureOp(const int number, const Op* const next);
    CharOp* createBackReferenceOp(const int refNo);
    StringOp* createStringOp(const XMLCh* const literal);
    RangeOp* createRangeOp(const Token* const token);
    UnionOp* createUnionOp(const int size);
    // A greedy repetition; id is its closure id, -1 when its body cannot
    // match the empty string.
    ModifierOp* createClosureOp(const int id);
    // A lazy repetition, with a closure id as the greedy one has.
    ModifierOp* createNonGreedyClosureOp(const int id = -1);
    ChildOp* createQuestionOp(const bool nonGreedy);
    ChildOp* createLookOp(const short type, const Op* const next, const Op* const branch);
    ChildOp* createIndependentOp(const Op* const next, const Op* const branch);
    ModifierOp* createModifierOp(const Op* const next, const Op* const branch, const int add, const int mask);
    ConditionOp* createConditionOp(const Op* const next, const int ref, const Op* const conditionFlow,
        const Op* const yesFlow, const Op* const noFlow);

    // The number of operations made so far; each one's index is below it.
    unsigned int getOpCount() const { return fOpVector->size(); }

    OpFactory(const OpFactory&) = delete;
    OpFactory& operator=(const OpFactory&) = delete;

private:
    template <class TOp> TOp* adopt(TOp* const op);

    RefVectorOf<Op>* fOpVector;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
