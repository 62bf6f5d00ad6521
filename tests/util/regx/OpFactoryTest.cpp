/*
 * Tests the compiled form of regular expressions, a graph of operations joined by next and child
 * links. programText walks such a graph from its first operation and writes it as a short text, so
 * that whole programs can be compared as strings. RegularExpressionInternals hands out the program
 * of a compiled expression, while the later tests call the factory directly. Those check which
 * accessors a kind of operation answers, and that destroying the factory releases what it made.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/regx/CharOp.hpp>
#include <tolvar/util/regx/ChildOp.hpp>
#include <tolvar/util/regx/ConditionOp.hpp>
#include <tolvar/util/regx/ModifierOp.hpp>
#include <tolvar/util/regx/OpFactory.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/util/regx/StringOp.hpp>
#include <tolvar/util/regx/UnionOp.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RegularExpressionInternals.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

// The program from op up to stop: c(a) character, s(ab) string, . dot,
// [] class, ^ anchor letter, (+n and -n) capture marks, ?{..} and ??{..}
// questions, *id{..} and *?id{..} repetitions (the body up to the loop
// back), |{..|..} alternatives, (?=..) look-arounds, (?>..) independent,
// (?m..) modifier, (?(n)..|..) condition, \n back reference.
std::string programText(const Op* op, const Op* const stop = nullptr)
{
    std::string out;
    // Follows the next links until null or stop. Some bodies are linked on to what comes after
    // them, so a nested call needs a stop there, or it would print the rest of the program again.
    for (; op && op != stop; op = op->getNextOp()) {
        if (!out.empty())
            out += ' ';
        switch (op->getOpType()) {
        case Op::OP_DOT:
            out += '.';
            break;
        case Op::OP_CHAR:
            out += "c(" + std::string(1, static_cast<char>(op->getData())) + ")";
            break;
        case Op::OP_RANGE:
            out += "[]";
            break;
        case Op::OP_ANCHOR:
            out += static_cast<char>(op->getData());
            break;
        case Op::OP_STRING:
            out += "s(" + narrow(op->getLiteral()) + ")";
            break;
        case Op::OP_BACKREFERENCE:
            out += "\\" + std::to_string(op->getData());
            break;
        case Op::OP_CAPTURE:
            // The sign tells the two marks apart: data 1 opens group 1 as "(+1" and data -1 closes
            // it as "-1)".
            out += op->getData() > 0 ? "(+" + std::to_string(op->getData()) : "-" + std::to_string(-op->getData()) + ")";
            break;
        case Op::OP_QUESTION:
        case Op::OP_NONGREEDY_QUESTION:
            // The body rejoins the program at the operation after the question, which is therefore
            // its stop.
            out += std::string(op->getOpType() == Op::OP_QUESTION ? "?" : "??") + "{"
                + programText(op->getChild(), op->getNextOp()) + "}";
            break;
        case Op::OP_CLOSURE:
        case Op::OP_NONGREEDY_CLOSURE:
            // The end of the body links back to the loop itself. Without op as the stop this
            // recursion would not end.
            out += std::string(op->getOpType() == Op::OP_CLOSURE ? "*" : "*?") + std::to_string(op->getData()) + "{"
                + programText(op->getChild(), op) + "}";
            break;
        // Each alternative carries its own link to what comes after the union, so the tail is
        // printed inside the branches and nothing is left for this loop, hence the return. In
        // "(a?)*" the closing mark "-1)" therefore appears in both branches.
        case Op::OP_UNION: {
            out += "|{";
            for (int i = 0; i < op->getSize(); ++i)
                out += (i ? "|" : "") + programText(op->elementAt(i), stop);
            return out + "}";
        }
        case Op::OP_LOOKAHEAD:
            out += "(?=" + programText(op->getChild()) + ")";
            break;
        case Op::OP_NEGATIVE_LOOKAHEAD:
            out += "(?!" + programText(op->getChild()) + ")";
            break;
        case Op::OP_LOOKBEHIND:
            out += "(?<=" + programText(op->getChild()) + ")";
            break;
        case Op::OP_NEGATIVE_LOOKBEHIND:
            out += "(?<!" + programText(op->getChild()) + ")";
            break;
        case Op::OP_INDEPENDENT:
            out += "(?>" + programText(op->getChild()) + ")";
            break;
        case Op::OP_MODIFIER:
            out += "(?" + std::to_string(op->getData()) + "-" + std::to_string(op->getData2()) + ":"
                + programText(op->getChild()) + ")";
            break;
        case Op::OP_CONDITION: {
            // A condition without a second branch has a null no-flow, which leaves the text after
            // the bar empty. The two flows rejoin at the next operation, while the condition flow
            // ends by itself and needs no stop.
            const std::string no = op->getNoFlow() ? programText(op->getNoFlow(), op->getNextOp()) : "";
            out += "(?(" + std::to_string(op->getRefNo()) + programText(op->getConditionFlow()) + ")"
                + programText(op->getYesFlow(), op->getNextOp()) + "|" + no + ")";
            break;
        }
        default:
            out += "?op";
        }
    }
    return out;
}

class OpFactoryTest : public LibraryFixture {
protected:
    std::string compiled(const char16_t* pattern, const char* options = "")
    {
        // Braces are needed: with parentheses this line would declare a function with two XStr
        // parameters.
        RegularExpression re { XStr(pattern), XStr(options) };
        return programText(RegularExpressionInternals::program(re));
    }
    int closures(const char16_t* pattern)
    {
        RegularExpression re(XStr(pattern), XStr(u""));
        return RegularExpressionInternals::noClosures(re);
    }
};

TEST_F(OpFactoryTest, TreesCompileToTheirPrograms)
{
    // A counted repetition is unrolled: "a{2,4}" gives two required copies and 4 - 2 = 2 optional
    // ones, the second nested in the first, so it is tried just when the first has matched. A loop
    // gets a number from 0 up when its body can match nothing, as in "(a?)*", and -1 otherwise.
    // Look-behind bodies are compiled back to front, so in "(?<=(a))" the closing mark of the
    // group comes first.
    const struct {
        const char16_t* pattern;
        const char* program;
    } cases[] = {
        { u"a{3}", "c(a) c(a) c(a)" },
        { u"a{0}", "" },
        { u"a{0,0}", "" },
        { u"a{2,4}", "c(a) c(a) ?{c(a) ?{c(a)}}" },
        { u"a{2,4}?", "c(a) c(a) ??{c(a) ??{c(a)}}" },
        { u"a{2,}", "c(a) c(a) *-1{c(a)}" },
        { u"a*", "*-1{c(a)}" },
        { u"a+", "c(a) *-1{c(a)}" },
        { u"(a?)*", "*0{(+1 |{c(a) -1)|-1)}}" },
        { u"(a?)*?", "*?0{(+1 |{c(a) -1)|-1)}}" },
        { u"(a)", "(+1 c(a) -1)" },
        { u"(?<=a[b])c", "(?<=[] c(a)) c(c)" },
        { u"(?<=(a))c", "(?<=-1) c(a) (+1) c(c)" },
        { u"(?=ab)(?!c)", "(?=s(ab)) (?!c(c))" },
        { u"(?<!x)", "(?<!c(x))" },
        { u"(?>a*)a", "(?>*-1{c(a)}) c(a)" },
        { u"(?i:ab)c", "(?2-0:s(ab)) c(c)" },
        { u"(?-i:ab)", "(?0-2:s(ab))" },
        { u"(a)(?(1)b|c)", "(+1 c(a) -1) (?(1)c(b)|c(c))" },
        { u"(?(?=a)ab)", "(?(-1(?=c(a)))s(ab)|)" },
        { u"(a)\\1", "(+1 c(a) -1) \\1" },
        { u"^a$", "^ c(a) $" },
        { u"a|bc", "|{c(a)|s(bc)}" },
        { u".", "." },
        { u"[ab]", "[]" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(compiled(c.pattern), c.program) << narrow(XStr(c.pattern));

    // Counts the numbered loops: the inner "b*" of "(b*)*" cannot match an empty body and adds
    // nothing, so the third pattern gives 3.
    EXPECT_EQ(closures(u"(a?)*"), 1);
    EXPECT_EQ(closures(u"a*"), 0);
    EXPECT_EQ(closures(u"(a?)*(b*)*(c?)*?"), 3);
}

TEST_F(OpFactoryTest, OperationsTellOnlyTheirOwnData)
{
    OpFactory factory;
    Op* const dot = factory.createDotOp();
    CharOp* const ch = factory.createCharOp('x');
    UnionOp* const alternatives = factory.createUnionOp(2);
    alternatives->addElement(dot);
    alternatives->addElement(ch);
    EXPECT_EQ(alternatives->getSize(), 2);
    EXPECT_EQ(alternatives->elementAt(1), ch);
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
        [&] { alternatives->elementAt(2); }, XMLExcepts::PassedIndexPastEndVector));

    ModifierOp* const closure = factory.createClosureOp(4);
    EXPECT_EQ(closure->getData(), 4);
    EXPECT_EQ(closure->getData2(), -1);
    EXPECT_EQ(factory.createNonGreedyClosureOp()->getData(), -1);
    StringOp* const string = factory.createStringOp(XStr(u"abc"));
    EXPECT_EQ(u16(string->getLiteral()), u"abc");
    EXPECT_EQ(string->getLength(), 3);
    // The first argument becomes the next operation, the second the group number and the fourth
    // the yes flow.
    ConditionOp* const condition = factory.createConditionOp(dot, 2, nullptr, ch, nullptr);
    EXPECT_EQ(condition->getRefNo(), 2);
    EXPECT_EQ(condition->getYesFlow(), ch);
    EXPECT_EQ(condition->getNextOp(), dot);
    EXPECT_EQ(factory.createCaptureOp(-3, ch)->getNextOp(), ch);
    EXPECT_EQ(factory.createLookOp(Op::OP_LOOKBEHIND, dot, ch)->getChild(), ch);
    // Dot, character, union, two closures, string, condition, capture and look-behind make nine.
    // The index is the place in the order of creation, counted from 0, so the character, made
    // second, has 1.
    EXPECT_EQ(factory.getOpCount(), 9u);
    EXPECT_EQ(ch->getIndex(), 1u);

    // Asking an operation for data that its kind does not hold throws, so a mixed-up type shows at
    // once instead of yielding a default value.
    const auto notSupported = [](auto call) { return throwsCode<RuntimeException>(call, XMLExcepts::NotSupported); };
    EXPECT_TRUE(notSupported([&] { dot->getData(); }));
    EXPECT_TRUE(notSupported([&] { ch->getData2(); }));
    EXPECT_TRUE(notSupported([&] { ch->getChild(); }));
    EXPECT_TRUE(notSupported([&] { dot->getLiteral(); }));
    EXPECT_TRUE(notSupported([&] { string->getToken(); }));
    EXPECT_TRUE(notSupported([&] { closure->getRefNo(); }));
    EXPECT_TRUE(notSupported([&] { closure->getSize(); }));
    EXPECT_TRUE(notSupported([&] { ch->elementAt(0); }));
    EXPECT_TRUE(notSupported([&] { ch->getYesFlow(); }));
    EXPECT_TRUE(notSupported([&] { ch->getNoFlow(); }));
    EXPECT_TRUE(notSupported([&] { ch->getConditionFlow(); }));
}

TEST_F(OpFactoryTest, TheFactoryOwnsEveryOperation)
{
    CountingMemoryManager manager;
    {
        // Nothing keeps the returned pointers, so the factory's destructor is the one place left
        // to release them. The manager is declared outside the block to outlive it.
        OpFactory factory(&manager);
        factory.createModifierOp(nullptr, factory.createCharOp('a'), 2, 0);
        factory.createConditionOp(nullptr, -1, factory.createAnchorOp('A'), nullptr, nullptr);
        factory.createUnionOp(3);
        factory.createIndependentOp(nullptr, factory.createBackReferenceOp(1));
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
