/*
 * Supplies the state that operations share, and data accessors that all throw until a subclass
 * overrides those its kind has. Reading the wrong accessor for an operation type therefore fails
 * at once instead of yielding a made-up value.
 */
#include <tolvar/util/regx/Op.hpp>

#include <tolvar/util/RuntimeException.hpp>

namespace tolvar {

// The index 0 is a placeholder: OpFactory::adopt, a friend, writes the real one when it takes the
// operation in.
Op::Op(const short type)
    : fOpType(type)
    , fNextOp(0)
    , fIndex(0)
{
}

Op::~Op() { }

int Op::getData() const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

int Op::getData2() const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

int Op::getSize() const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

int Op::getRefNo() const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

const Op* Op::getConditionFlow() const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

const Op* Op::getYesFlow() const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

const Op* Op::getNoFlow() const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

const Op* Op::elementAt(const int) const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

const Op* Op::getChild() const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

const Token* Op::getToken() const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

const XMLCh* Op::getLiteral() const
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

} // namespace tolvar
