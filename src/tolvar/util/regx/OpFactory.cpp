/*
 * Builds each kind of operation with the factory's memory manager and passes it through adopt,
 * which numbers it and hands it to an owning vector. Callers get a plain pointer that stays valid
 * until the factory is destroyed. Some methods also link the continuation and branches they are
 * given; the others leave that to the caller, who can link operations in any order because
 * ownership does not follow the links.
 */
#include <tolvar/util/regx/OpFactory.hpp>

#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/regx/CharOp.hpp>
#include <tolvar/util/regx/ChildOp.hpp>
#include <tolvar/util/regx/ConditionOp.hpp>
#include <tolvar/util/regx/ModifierOp.hpp>
#include <tolvar/util/regx/RangeOp.hpp>
#include <tolvar/util/regx/StringOp.hpp>
#include <tolvar/util/regx/UnionOp.hpp>

namespace tolvar {

namespace {

const unsigned int kInitialOps = 16;

} // namespace

OpFactory::OpFactory(MemoryManager* const manager)
    : fOpVector(0)
    , fMemoryManager(manager)
{
    // The true makes the vector own its elements, so deleting the vector deletes the operations.
    fOpVector = new (manager) RefVectorOf<Op>(kInitialOps, true, manager);
}

OpFactory::~OpFactory()
{
    delete fOpVector;
}

// Until the vector holds the operation the janitor owns it, so it is deleted if growing the vector
// throws. The index is the vector's size before the addition, which makes it equal to the
// operation's position.
template <class TOp> TOp* OpFactory::adopt(TOp* const op)
{
    Janitor<Op> owned(op);
    // The vector alone grows by a fixed step; doubling keeps a long
    // program linear to build.
    const unsigned int count = fOpVector->size();
    // With room for 16, the sixteenth operation (count 15) already asks for 16 more places.
    if (count + 1 >= fOpVector->curCapacity())
        fOpVector->ensureExtraCapacity(count + 1);
    op->fIndex = count;
    fOpVector->addElement(op);
    owned.orphan();
    return op;
}

Op* OpFactory::createDotOp()
{
    return adopt(new (fMemoryManager) Op(Op::OP_DOT));
}

CharOp* OpFactory::createCharOp(const int data)
{
    return adopt(new (fMemoryManager) CharOp(Op::OP_CHAR, data));
}

CharOp* OpFactory::createAnchorOp(const int data)
{
    return adopt(new (fMemoryManager) CharOp(Op::OP_ANCHOR, data));
}

CharOp* OpFactory::createCaptureOp(const int number, const Op* const next)
{
    CharOp* const op = adopt(new (fMemoryManager) CharOp(Op::OP_CAPTURE, number));
    op->setNextOp(next);
    return op;
}

CharOp* OpFactory::createBackReferenceOp(const int refNo)
{
    return adopt(new (fMemoryManager) CharOp(Op::OP_BACKREFERENCE, refNo));
}

StringOp* OpFactory::createStringOp(const XMLCh* const literal)
{
    return adopt(new (fMemoryManager) StringOp(Op::OP_STRING, literal));
}

RangeOp* OpFactory::createRangeOp(const Token* const token)
{
    return adopt(new (fMemoryManager) RangeOp(Op::OP_RANGE, token));
}

UnionOp* OpFactory::createUnionOp(const int size)
{
    return adopt(new (fMemoryManager) UnionOp(Op::OP_UNION, size, fMemoryManager));
}

// The body is not a parameter: the caller attaches it with setChild, so the body can be built
// later and lead back to this operation. The second number has no use for a closure and is set to
// -1.
ModifierOp* OpFactory::createClosureOp(const int id)
{
    return adopt(new (fMemoryManager) ModifierOp(Op::OP_CLOSURE, id, -1));
}

ModifierOp* OpFactory::createNonGreedyClosureOp(const int id)
{
    return adopt(new (fMemoryManager) ModifierOp(Op::OP_NONGREEDY_CLOSURE, id, -1));
}

ChildOp* OpFactory::createQuestionOp(const bool nonGreedy)
{
    return adopt(new (fMemoryManager) ChildOp(nonGreedy ? Op::OP_NONGREEDY_QUESTION : Op::OP_QUESTION));
}

// The type is stored unchecked, which lets createIndependentOp share this code.
ChildOp* OpFactory::createLookOp(const short type, const Op* const next, const Op* const branch)
{
    ChildOp* const op = adopt(new (fMemoryManager) ChildOp(type));
    op->setNextOp(next);
    op->setChild(branch);
    return op;
}

ChildOp* OpFactory::createIndependentOp(const Op* const next, const Op* const branch)
{
    return createLookOp(Op::OP_INDEPENDENT, next, branch);
}

ModifierOp* OpFactory::createModifierOp(const Op* const next, const Op* const branch, const int add, const int mask)
{
    ModifierOp* const op = adopt(new (fMemoryManager) ModifierOp(Op::OP_MODIFIER, add, mask));
    op->setNextOp(next);
    op->setChild(branch);
    return op;
}

ConditionOp* OpFactory::createConditionOp(const Op* const next, const int ref, const Op* const conditionFlow,
    const Op* const yesFlow, const Op* const noFlow)
{
    ConditionOp* const op
        = adopt(new (fMemoryManager) ConditionOp(Op::OP_CONDITION, ref, conditionFlow, yesFlow, noFlow));
    op->setNextOp(next);
    return op;
}

} // namespace tolvar
