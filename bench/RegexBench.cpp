// Regular expressions: RangeToken::match over a million pseudo-random code
// points beside libxml2's Unicode class tests on the same points, the first
// build of each category of named classes, parsing the XML Schema patterns
// of the validation benchmarks, and validating values with them ("X",
// whole values) beside libxml2's xmlRegexpExec, RE2's FullMatch and PCRE2
// anchored at both ends, with and without its JIT.
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/regx/ParserForXMLSchema.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RangeTokenMap.hpp>
#include <tolvar/util/regx/Match.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>

#include <benchmark/benchmark.h>

#if TOLVAR_BENCH_HAVE_LIBXML2
#include <libxml/xmlregexp.h>
#include <libxml/xmlunicode.h>
#endif
#if TOLVAR_BENCH_HAVE_RE2
#include <re2/re2.h>
#endif
#if TOLVAR_BENCH_HAVE_PCRE2
// pcre2.h needs the code unit width defined before it is included. With 8, plain names such as
// pcre2_compile stand for the functions of the 8-bit library, which take the bytes of a
// std::string as they are.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

#include <random>
#include <string>
#include <vector>

namespace {

using tolvar::XMLCh;

constexpr std::size_t kPointCount = 1000000;

// Ties the library's set-up and shutdown to a scope. Benchmarks declare it as their first local,
// so it is destroyed last, after the factories, parsers and expressions declared below it.
struct Library {
    Library() { tolvar::XMLPlatformUtils::Initialize(); }
    ~Library() { tolvar::XMLPlatformUtils::Terminate(); }
};

// Widens each char to one XMLCh and adds the closing zero, so that data() can be passed as a
// zero-terminated string; an empty text gives a vector holding just that zero. It does no
// decoding, so the input must be ASCII. In calls such as units(keyword).data() the vector is a
// temporary and the pointer ends with the full statement.
std::vector<XMLCh> units(const char* const ascii)
{
    std::vector<XMLCh> out(ascii, ascii + std::char_traits<char>::length(ascii));
    out.push_back(0);
    return out;
}

// Nineteen in twenty points lie in the BMP, a third of those in the CJK
// ideographs and the rest spread over the whole plane; the others are
// supplementary.
const std::vector<int>& codePoints()
{
    // Filled on the first call and shared from then on, so the benchmarks that test classes read
    // the very same points and the cost of making them stays outside the timed loops.
    static std::vector<int> points;
    if (!points.empty())
        return points;
    // The seed is fixed and the C++ standard defines mt19937's output, so the points are the same
    // from run to run.
    std::mt19937 random(7);
    points.reserve(kPointCount);
    for (std::size_t i = 0; i < kPointCount; ++i) {
        // Pick 0 (1 in 20) gives 0x10000 to 0x10FFFF; picks 1 to 6 (6 in 20) give 0x4E00 to
        // 0x9FFF; picks 7 to 19 (13 in 20) give anything from 0 to 0xFFFF, surrogate values
        // included.
        const unsigned int pick = random() % 20;
        if (pick == 0)
            points.push_back(static_cast<int>(0x10000 + random() % 0x100000));
        else if (pick < 7)
            points.push_back(static_cast<int>(0x4E00 + random() % 0x5200));
        else
            points.push_back(static_cast<int>(random() % 0x10000));
    }
    return points;
}

void BM_RangeTokenMatch(benchmark::State& state, const char* const keyword)
{
    Library library;
    tolvar::TokenFactory factory;
    // The token is looked up before the loop, so building its category is not part of the measured
    // time.
    tolvar::RangeToken* const tok = factory.getRange(units(keyword).data());
    const std::vector<int>& points = codePoints();
    for (auto _ : state) {
        std::size_t hits = 0;
        for (const int ch : points)
            hits += tok->match(ch);
        // Makes the count an observable result; without it the compiler could drop the loop whose
        // sum nobody reads.
        benchmark::DoNotOptimize(hits);
    }
    // One item is one code point, so the reported rate compares directly with the libxml2 rows.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
}
BENCHMARK_CAPTURE(BM_RangeTokenMatch, L, "L");
BENCHMARK_CAPTURE(BM_RangeTokenMatch, Nd, "Nd");
BENCHMARK_CAPTURE(BM_RangeTokenMatch, NameChar, "xml:isNameChar");
BENCHMARK_CAPTURE(BM_RangeTokenMatch, CJKUnifiedIdeographs, "IsCJKUnifiedIdeographs");

#if TOLVAR_BENCH_HAVE_LIBXML2
// The libxml2 side of BM_RangeTokenMatch. The test comes in as a function pointer, and its int
// result is reduced to 0 or 1 before it is added, so that hits counts points whatever nonzero
// value the test returns.
void BM_LibXml2ClassTest(benchmark::State& state, int (*test)(int))
{
    const std::vector<int>& points = codePoints();
    for (auto _ : state) {
        std::size_t hits = 0;
        for (const int ch : points)
            hits += test(ch) != 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
}
BENCHMARK_CAPTURE(BM_LibXml2ClassTest, L, xmlUCSIsCatL);
BENCHMARK_CAPTURE(BM_LibXml2ClassTest, Nd, xmlUCSIsCatNd);
BENCHMARK_CAPTURE(BM_LibXml2ClassTest, CJKUnifiedIdeographs, xmlUCSIsCJKUnifiedIdeographs);
#endif

// The first request for a keyword builds its whole category; the registry
// is torn down and set up again, untimed, before each one.
void BM_FirstGetRange(benchmark::State& state, const char* const keyword)
{
    Library library;
    // Converted once before the loop, so the widening of the keyword is not timed.
    const std::vector<XMLCh> name = units(keyword);
    for (auto _ : state) {
        state.PauseTiming();
        // Must come before the request in each pass: a category left over from the pass before
        // would turn the measured build into a mere lookup.
        tolvar::RangeTokenMap::reinitInstance();
        tolvar::TokenFactory factory;
        factory.initializeRegistry();
        state.ResumeTiming();
        benchmark::DoNotOptimize(factory.getRange(name.data()));
    }
    // Drops what the last pass built, so that the benchmark that runs next does not start with
    // this one's category.
    tolvar::RangeTokenMap::reinitInstance();
}
BENCHMARK_CAPTURE(BM_FirstGetRange, Unicode, "Lu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstGetRange, Block, "IsGreek")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstGetRange, XML, "xml:isNameChar")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstGetRange, ASCII, "ascii:isDigit")->Unit(benchmark::kMillisecond);

// Two hundred words joined by '|'. The fixed seed makes each call return the same text, and
// alternationWords relies on that: it calls this again to recover the words of the pattern that
// patternOf returned.
std::string wordAlternation()
{
    std::mt19937 random(11);
    std::string pattern;
    for (int i = 0; i < 200; ++i) {
        if (i)
            pattern += '|';
        // 4 plus 0 to 6, so a word has 4 to 10 letters.
        const unsigned int letters = 4 + random() % 7;
        for (unsigned int k = 0; k < letters; ++k)
            pattern += static_cast<char>('a' + random() % 26);
    }
    return pattern;
}

// One parse, with the factory that owns its tree, as each expression makes.
void BM_SchemaPatternParse(benchmark::State& state, const std::string& pattern)
{
    Library library;
    const std::vector<XMLCh> text = units(pattern.c_str());
    // The registry is built before the loop, as a running program has it.
    tolvar::TokenFactory warm;
    // This request for a class keyword makes the registry build that category now, so the first
    // timed parse does not pay for it.
    warm.getRange(units("Nd").data());
    for (auto _ : state) {
        // A new factory in each pass keeps tokens from piling up over the run. It is declared
        // before the parser, so the parser, which holds its address, is destroyed first.
        tolvar::TokenFactory factory;
        tolvar::ParserForXMLSchema parser;
        parser.setTokenFactory(&factory);
        benchmark::DoNotOptimize(parser.parse(text.data(), tolvar::RegularExpression::XMLSCHEMA_MODE));
    }
    // One item is one parsed pattern, whatever its length.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_SchemaPatternParse, Code, std::string("[A-Z]{2}[0-9]{4}"));
BENCHMARK_CAPTURE(BM_SchemaPatternParse, Number, std::string("\\d{3}-\\d{2}-\\d{4}"));
BENCHMARK_CAPTURE(BM_SchemaPatternParse, Domain, std::string("([a-z]+\\.)+[a-z]{2,}"));
BENCHMARK_CAPTURE(BM_SchemaPatternParse, Words200, wordAlternation());

// ---------------------------------------------------------------------------
//  Validating values
// ---------------------------------------------------------------------------
constexpr std::size_t kValueUnits = 1000000;

// One million units of short values for one pattern, half of them matching
// (the others a matching value with a unit replaced by, or a '_' put in),
// as XMLCh and as UTF-8 copies.
struct ValueSet {
    std::string pattern;
    // Zero-terminated, as units makes them. Entry i here and entry i of utf8 are the same value.
    std::vector<std::vector<XMLCh>> values;
    std::vector<std::string> utf8;
};

// The enumerators also serve as indexes into the four sets in valuesFor and as part of the random
// seed there. A new kind needs a larger array, and its own cases in patternOf and matchingValue,
// where the default branch means kWords.
enum PatternKind { kCode, kNumber, kDomain, kWords };

std::string patternOf(const PatternKind kind)
{
    switch (kind) {
    case kCode:
        return "[A-Z]{2}[0-9]{4}";
    case kNumber:
        return "\\d{3}-\\d{2}-\\d{4}";
    case kDomain:
        return "([a-z]+\\.)+[a-z]{2,}";
    default:
        return wordAlternation();
    }
}

std::vector<std::string> alternationWords()
{
    std::vector<std::string> words;
    const std::string all = wordAlternation();
    std::size_t from = 0;
    // Splits at each '|' and takes the end of the text as the last separator. For "ab|cd": at is
    // 2, "ab" is stored and from becomes 3; the next find fails, at becomes 5, "cd" is stored and
    // from becomes 6, past the size of 5, which ends the loop.
    for (std::size_t at = all.find('|'); from <= all.size(); at = all.find('|', from)) {
        if (at == std::string::npos)
            at = all.size();
        words.push_back(all.substr(from, at - from));
        from = at + 1;
    }
    return words;
}

// Builds a value that fits the pattern of the kind by construction, without running an expression.
// The caller's generator is advanced, so the number of draws made here affects the values that
// follow.
std::string matchingValue(const PatternKind kind, std::mt19937& random)
{
    const auto letters = [&random](const char first, const unsigned int count) {
        std::string out;
        for (unsigned int i = 0; i < count; ++i)
            out += static_cast<char>(first + random() % 26);
        return out;
    };
    const auto digits = [&random](const unsigned int count) {
        std::string out;
        for (unsigned int i = 0; i < count; ++i)
            out += static_cast<char>('0' + random() % 10);
        return out;
    };
    switch (kind) {
    case kCode:
        return letters('A', 2) + digits(4);
    case kNumber:
        return digits(3) + "-" + digits(2) + "-" + digits(4);
    case kDomain: {
        std::string out;
        // One to three labels of 2 to 8 letters, each with its dot, then a last part of 2 to 4
        // letters, as in "abc.de.xyz". The bound n is drawn once in the initialiser; drawn in the
        // condition, it would change on each turn.
        for (unsigned int i = 0, n = 1 + random() % 3; i < n; ++i)
            out += letters('a', 2 + random() % 7) + ".";
        return out + letters('a', 2 + random() % 3);
    }
    default: {
        // The pattern is split only on the first use; later calls just pick a word.
        static const std::vector<std::string> words = alternationWords();
        return words[random() % words.size()];
    }
    }
}

// No pattern here admits '_': a value with one is refused.
std::string spoiled(std::string value, std::mt19937& random)
{
    // The value must not be empty, or the remainder would divide by zero. The shortest one
    // matchingValue makes has 4 units.
    const std::size_t at = random() % value.size();
    // With at 2, "AB1234" becomes "AB_234" (same length) or "AB_1234" (one longer).
    if (random() % 2)
        value[at] = '_';
    else
        value.insert(at, 1, '_');
    return value;
}

// Builds the set of a kind on first use and returns the same one afterwards, so the engines are
// compared on identical values. An empty values vector marks a set not yet built, and the
// reference stays valid because the array is static.
const ValueSet& valuesFor(const PatternKind kind)
{
    static ValueSet sets[4];
    ValueSet& set = sets[kind];
    if (!set.values.empty())
        return set;
    set.pattern = patternOf(kind);
    // Seeds run from 1000 for kCode to 1003 for kWords, so the values of one kind do not depend on
    // which sets were built before it.
    std::mt19937 random(1000 + kind);
    std::size_t total = 0;
    while (total < kValueUnits) {
        std::string value = matchingValue(kind, random);
        if (random() % 2)
            value = spoiled(value, random);
        set.utf8.push_back(value);
        set.values.push_back(units(value.c_str()));
        // The values are ASCII, so the byte count is also the count of XMLCh units. The last value
        // may carry the total slightly past the limit.
        total += value.size();
    }
    return set;
}

// The rate is in values, not characters. The caller passes the matches of a single pass, so the
// counter is a share between 0 and 1, near 0.5 by the way the sets are made; rows of one pattern
// that differ in it disagree about some value.
void reportValues(benchmark::State& state, const ValueSet& set, const std::size_t matched)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.values.size()));
    state.counters["matched"] = static_cast<double>(matched) / static_cast<double>(set.values.size());
}

void BM_SchemaValues(benchmark::State& state, const PatternKind kind)
{
    Library library;
    const ValueSet& set = valuesFor(kind);
    tolvar::RegularExpression re(units(set.pattern.c_str()).data(), units("X").data());
    std::size_t matched = 0;
    for (auto _ : state) {
        // Reset for each pass, so that after the loop it holds the count of one pass and not the
        // sum of them all.
        matched = 0;
        for (const std::vector<XMLCh>& value : set.values)
            matched += re.matches(value.data());
        benchmark::DoNotOptimize(matched);
    }
    reportValues(state, set, matched);
}
BENCHMARK_CAPTURE(BM_SchemaValues, Code, kCode);
BENCHMARK_CAPTURE(BM_SchemaValues, Number, kNumber);
BENCHMARK_CAPTURE(BM_SchemaValues, Domain, kDomain);
BENCHMARK_CAPTURE(BM_SchemaValues, Words200, kWords);

#if TOLVAR_BENCH_HAVE_LIBXML2
void BM_LibXml2Values(benchmark::State& state, const PatternKind kind)
{
    const ValueSet& set = valuesFor(kind);
    xmlRegexpPtr re = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(set.pattern.c_str()));
    std::size_t matched = 0;
    for (auto _ : state) {
        matched = 0;
        // xmlRegexpExec returns 1 for a match, 0 for none and a negative number for an error, so
        // comparing with 1 keeps errors out of the count.
        for (const std::string& value : set.utf8)
            matched += xmlRegexpExec(re, reinterpret_cast<const xmlChar*>(value.c_str())) == 1;
        benchmark::DoNotOptimize(matched);
    }
    xmlRegFreeRegexp(re);
    reportValues(state, set, matched);
}
BENCHMARK_CAPTURE(BM_LibXml2Values, Code, kCode);
BENCHMARK_CAPTURE(BM_LibXml2Values, Number, kNumber);
BENCHMARK_CAPTURE(BM_LibXml2Values, Domain, kDomain);
BENCHMARK_CAPTURE(BM_LibXml2Values, Words200, kWords);
#endif

#if TOLVAR_BENCH_HAVE_RE2
void BM_Re2Values(benchmark::State& state, const PatternKind kind)
{
    const ValueSet& set = valuesFor(kind);
    const RE2 re(set.pattern);
    std::size_t matched = 0;
    for (auto _ : state) {
        matched = 0;
        // FullMatch accepts only when the pattern covers the whole value, so the pattern needs no
        // anchors of its own.
        for (const std::string& value : set.utf8)
            matched += RE2::FullMatch(value, re);
        benchmark::DoNotOptimize(matched);
    }
    reportValues(state, set, matched);
}
BENCHMARK_CAPTURE(BM_Re2Values, Code, kCode);
BENCHMARK_CAPTURE(BM_Re2Values, Number, kNumber);
BENCHMARK_CAPTURE(BM_Re2Values, Domain, kDomain);
BENCHMARK_CAPTURE(BM_Re2Values, Words200, kWords);
#endif

#if TOLVAR_BENCH_HAVE_PCRE2
// A pattern anchored at both ends, compiled with or without the JIT.
class Pcre2Pattern {
public:
    Pcre2Pattern(const std::string& pattern, const bool jit)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // The two flags tie the match to the start and to the end of the value, which gives the
        // whole-value rule the other engines apply here.
        fCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(),
            PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error, &offset, 0);
        // The JIT code is attached to the compiled pattern itself, and pcre2_match uses it when it
        // is there, so matches() is the same for both settings.
        if (jit)
            pcre2_jit_compile(fCode, PCRE2_JIT_COMPLETE);
        // Sized for the groups of this pattern and made once, so matching a value does not
        // allocate a new block for its result.
        fMatch = pcre2_match_data_create_from_pattern(fCode, 0);
    }
    ~Pcre2Pattern()
    {
        pcre2_match_data_free(fMatch);
        pcre2_code_free(fCode);
    }
    // A negative result means no match or an error, such as reaching PCRE2's match limit, and both
    // count as false. Though const, the call writes into fMatch, so one object serves one thread
    // at a time.
    bool matches(const std::string& value) const
    {
        return pcre2_match(fCode, reinterpret_cast<PCRE2_SPTR>(value.data()), value.size(), 0, 0, fMatch, 0) >= 0;
    }

private:
    pcre2_code* fCode;
    pcre2_match_data* fMatch;
};

void BM_Pcre2Values(benchmark::State& state, const PatternKind kind, const bool jit)
{
    const ValueSet& set = valuesFor(kind);
    const Pcre2Pattern re(set.pattern, jit);
    std::size_t matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const std::string& value : set.utf8)
            matched += re.matches(value);
        benchmark::DoNotOptimize(matched);
    }
    reportValues(state, set, matched);
}
BENCHMARK_CAPTURE(BM_Pcre2Values, Code, kCode, false);
BENCHMARK_CAPTURE(BM_Pcre2Values, Number, kNumber, false);
BENCHMARK_CAPTURE(BM_Pcre2Values, Domain, kDomain, false);
BENCHMARK_CAPTURE(BM_Pcre2Values, Words200, kWords, false);
BENCHMARK_CAPTURE(BM_Pcre2Values, CodeJit, kCode, true);
BENCHMARK_CAPTURE(BM_Pcre2Values, NumberJit, kNumber, true);
BENCHMARK_CAPTURE(BM_Pcre2Values, DomainJit, kDomain, true);
BENCHMARK_CAPTURE(BM_Pcre2Values, Words200Jit, kWords, true);
#endif

// ---------------------------------------------------------------------------
//  Hostile patterns: time per character of a text that does not match
// ---------------------------------------------------------------------------
void setCharacters(benchmark::State& state, const std::size_t length)
{
    // Counting characters lets texts of different lengths be compared: an engine linear in the
    // text keeps about the same rate at 30 and at 10,000, while a backtracking one slows down
    // sharply.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * length));
}

void BM_SchemaHostile(benchmark::State& state, const char* const pattern)
{
    Library library;
    const std::size_t length = static_cast<std::size_t>(state.range(0));
    tolvar::RegularExpression re(units(pattern).data(), units("X").data());
    // The text is all 'a' and the patterns end in 'b', so a match is impossible and the engine has
    // to rule out the ways of dividing the text. For (a|aa)* there are 1,346,269 ways to split 30
    // letters into ones and twos.
    const std::vector<XMLCh> text = units(std::string(length, 'a').c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(re.matches(text.data()));
    setCharacters(state, length);
}
BENCHMARK_CAPTURE(BM_SchemaHostile, Alternation, "(a|aa)*b")->Arg(30)->Arg(10000);
BENCHMARK_CAPTURE(BM_SchemaHostile, NestedStar, "(a*)*b")->Arg(30)->Arg(10000);

#if TOLVAR_BENCH_HAVE_LIBXML2
void BM_LibXml2Hostile(benchmark::State& state, const char* const pattern)
{
    // Fixed at 30 characters, to be read beside the row of BM_SchemaHostile with argument 30.
    const std::string text(30, 'a');
    xmlRegexpPtr re = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(pattern));
    for (auto _ : state)
        benchmark::DoNotOptimize(xmlRegexpExec(re, reinterpret_cast<const xmlChar*>(text.c_str())));
    xmlRegFreeRegexp(re);
    setCharacters(state, text.size());
}
BENCHMARK_CAPTURE(BM_LibXml2Hostile, Alternation, "(a|aa)*b");
BENCHMARK_CAPTURE(BM_LibXml2Hostile, NestedStar, "(a*)*b");
#endif

#if TOLVAR_BENCH_HAVE_RE2
void BM_Re2Hostile(benchmark::State& state, const char* const pattern)
{
    const std::string text(30, 'a');
    const RE2 re(pattern);
    for (auto _ : state)
        benchmark::DoNotOptimize(RE2::FullMatch(text, re));
    setCharacters(state, text.size());
}
BENCHMARK_CAPTURE(BM_Re2Hostile, Alternation, "(a|aa)*b");
BENCHMARK_CAPTURE(BM_Re2Hostile, NestedStar, "(a*)*b");
#endif

#if TOLVAR_BENCH_HAVE_PCRE2
void BM_Pcre2Hostile(benchmark::State& state, const char* const pattern, const bool jit)
{
    const std::string text(30, 'a');
    const Pcre2Pattern re(pattern, jit);
    for (auto _ : state)
        benchmark::DoNotOptimize(re.matches(text));
    setCharacters(state, text.size());
}
BENCHMARK_CAPTURE(BM_Pcre2Hostile, Alternation, "(a|aa)*b", false);
BENCHMARK_CAPTURE(BM_Pcre2Hostile, NestedStar, "(a*)*b", false);
BENCHMARK_CAPTURE(BM_Pcre2Hostile, AlternationJit, "(a|aa)*b", true);
BENCHMARK_CAPTURE(BM_Pcre2Hostile, NestedStarJit, "(a*)*b", true);
#endif

// ---------------------------------------------------------------------------
//  Construction with preparation
// ---------------------------------------------------------------------------
void BM_SchemaConstruct(benchmark::State& state, const PatternKind kind)
{
    Library library;
    const std::vector<XMLCh> pattern = units(patternOf(kind).c_str());
    const std::vector<XMLCh> options = units("X");
    std::mt19937 random(3);
    // One matching value, made before the loop from a fixed seed, so that each pass does the same
    // work.
    const std::vector<XMLCh> value = units(matchingValue(kind, random).c_str());
    // The class registry is built before the loop, as a running program has it.
    tolvar::TokenFactory warm;
    warm.getRange(units("Nd").data());
    for (auto _ : state) {
        tolvar::RegularExpression re(pattern.data(), options.data());
        // The single match brings any work the expression leaves until its first use into the
        // measured time.
        benchmark::DoNotOptimize(re.matches(value.data()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_SchemaConstruct, Code, kCode);
BENCHMARK_CAPTURE(BM_SchemaConstruct, Number, kNumber);
BENCHMARK_CAPTURE(BM_SchemaConstruct, Domain, kDomain);
BENCHMARK_CAPTURE(BM_SchemaConstruct, Words200, kWords);

#if TOLVAR_BENCH_HAVE_LIBXML2
void BM_LibXml2Construct(benchmark::State& state, const PatternKind kind)
{
    const std::string pattern = patternOf(kind);
    for (auto _ : state) {
        xmlRegexpPtr re = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(pattern.c_str()));
        benchmark::DoNotOptimize(re);
        // Freed in each pass so that memory does not grow with the iterations; the time of a pass
        // therefore covers compiling and freeing, with no match.
        xmlRegFreeRegexp(re);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_LibXml2Construct, Code, kCode);
BENCHMARK_CAPTURE(BM_LibXml2Construct, Number, kNumber);
BENCHMARK_CAPTURE(BM_LibXml2Construct, Domain, kDomain);
BENCHMARK_CAPTURE(BM_LibXml2Construct, Words200, kWords);
#endif

} // namespace
