#include <tolvar/util/XMLUni.hpp>

#include <cstdio>

int main()
{
    const tolvar::XMLCh* name = tolvar::XMLUni::fgXMLChEncodingString;
    for (; *name; ++name)
        std::putchar(static_cast<char>(*name));
    std::putchar('\n');
    return 0;
}
