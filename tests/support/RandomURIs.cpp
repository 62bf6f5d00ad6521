/*
 * Builds URI texts by joining pieces drawn from fixed tables, with each choice taken from the
 * caller's generator. The two public functions string together authority, path and tail, then let
 * mutate spoil some results. The same seed replays the same texts, so adding a table entry or
 * moving a draw changes what a seed yields from there on.
 */
#include "support/RandomURIs.hpp"

#include <cstddef>

namespace tolvar::test {

namespace {

// N is deduced from the table, so a new entry takes part without further change.
template <std::size_t N>
const char16_t* pick(std::mt19937& random, const char16_t* const (&choices)[N])
{
    return choices[random() % N];
}

// Remainders run from 0 to 99, so a percent of 3 accepts 0, 1 and 2.
bool chance(std::mt19937& random, const unsigned int percent)
{
    return random() % 100 < percent;
}

std::u16string authority(std::mt19937& random)
{
    static const char16_t* const users[] = { u"u", u"me:pw", u"a%20b", u"", u";x=1" };
    static const char16_t* const hosts[] = { u"h", u"a.b", u"example.com", u"1.2.3.4", u"h.com.", u"x-y", u"",
        u"localhost", u"H" };
    static const char16_t* const ports[] = { u"80", u"0", u"65535", u"8080", u"", u"07" };
    std::u16string text = u"//";
    // An empty user still writes its "@", giving "//@h".
    if (chance(random, 20))
        text += std::u16string(pick(random, users)) + u"@";
    text += pick(random, hosts);
    // An empty port leaves a bare colon, as in "//h:".
    if (chance(random, 25))
        text += std::u16string(u":") + pick(random, ports);
    return text;
}

std::u16string path(std::mt19937& random)
{
    static const char16_t* const segments[] = { u"", u".", u"..", u"a", u"b;p", u"%41", u"c:d", u"x=1", u"g.xml",
        u"~u", u"%C3%A9" };
    // "/" stands twice, so it is drawn for two starts in six.
    static const char16_t* const starts[] = { u"", u"/", u"/", u"//", u"./", u"../" };
    std::u16string text = pick(random, starts);
    const unsigned int count = random() % 5;
    for (unsigned int i = 0; i < count; ++i) {
        // Separators go between segments only: start "/" with "a", "" and "b" gives "/a//b".
        if (i)
            text += u"/";
        text += pick(random, segments);
    }
    return text;
}

std::u16string tail(std::mt19937& random)
{
    static const char16_t* const queries[] = { u"", u"q", u"a=1&b=2", u"x/y?z", u"%2F" };
    static const char16_t* const fragments[] = { u"", u"f", u"s/../x", u"a:b", u"?" };
    std::u16string text;
    // The "?" is written even before an empty query, so a text can end in a bare "?".
    if (chance(random, 30))
        text += std::u16string(u"?") + pick(random, queries);
    if (chance(random, 30))
        text += std::u16string(u"#") + pick(random, fragments);
    return text;
}

// Now and then one character somewhere, good or bad.
void mutate(std::mt19937& random, std::u16string& text)
{
    static const char16_t extras[] = { u' ', u'%', u'#', u'[', u'/', u':', u'?', u'@', u'.', u'\\', u'\x00E9' };
    if (!chance(random, 15))
        return;
    // The extra 1 lets the character land after the last one: "ab" has positions 0 to 2. Empty
    // text takes 0 without a draw.
    const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    text.insert(text.begin() + at, extras[random() % (sizeof(extras) / sizeof(extras[0]))]);
}

} // namespace

std::u16string randomAbsoluteURI(std::mt19937& random)
{
    static const char16_t* const schemes[] = { u"http", u"HTTP", u"file", u"ftp", u"urn", u"foo", u"lll", u"a+b",
        u"x-y.z" };
    std::u16string text;
    if (!chance(random, 3))
        text += std::u16string(pick(random, schemes)) + u":";
    if (chance(random, 60))
        text += authority(random);
    text += path(random);
    text += tail(random);
    mutate(random, text);
    return text;
}

std::u16string randomRelativeURI(std::mt19937& random)
{
    // Returns at once, because the absolute text has already been through mutate.
    if (chance(random, 10))
        return randomAbsoluteURI(random);
    std::u16string text;
    if (chance(random, 10))
        text += authority(random);
    text += path(random);
    text += tail(random);
    mutate(random, text);
    return text;
}

} // namespace tolvar::test
