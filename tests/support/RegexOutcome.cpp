/*
 * Builds the expression and runs the match inside one guarded call, so a rejected pattern and a
 * failing match are both reported as text a table can hold.
 */
#include "support/RegexOutcome.hpp"

#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/regx/Match.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>

#include "support/TestStrings.hpp"

namespace tolvar::test {

namespace {

// Only XMLException becomes text, as its type, a space and its code; other exceptions reach the
// test.
template <class TCall> std::string outcomeOf(TCall&& call)
{
    try {
        return call();
    } catch (const XMLException& e) {
        return narrow(e.getType()) + " " + std::to_string(e.getCode());
    }
}

} // namespace

std::string searchOutcome(const char16_t* pattern, const char* options, const char16_t* text)
{
    return outcomeOf([&]() -> std::string {
        RegularExpression re { XStr(pattern), XStr(options) };
        Match match;
        if (!re.matches(XStr(text), &match))
            return "none";
        return "(" + std::to_string(match.getStartPos(0)) + "," + std::to_string(match.getEndPos(0)) + ")";
    });
}

std::string valueOutcome(const char16_t* pattern, const char16_t* text, const char* options)
{
    return outcomeOf([&]() -> std::string {
        RegularExpression re { XStr(pattern), XStr(options) };
        // Matching against the whole value depends on the options passed, as nothing here checks
        // positions.
        return re.matches(XStr(text)) ? "true" : "false";
    });
}

} // namespace tolvar::test
