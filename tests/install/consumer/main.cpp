#include <tolvar/util/XMLUni.hpp>

#include <cstdio>

// The package raises a consumer that asks for C++14 to C++17.
static_assert(__cplusplus >= 201703L, "the headers need C++17");

int main()
{
    const tolvar::XMLCh* name = tolvar::XMLUni::fgXMLChEncodingString;
    for (; *name; ++name)
        std::putchar(static_cast<char>(*name));
    std::putchar('\n');
    return 0;
}
