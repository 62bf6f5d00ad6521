// The XML 1.0 character classes: "xml:isSpace", "xml:isDigit", "xml:isWord"
// (letters and digits), "xml:isNameChar" and "xml:isInitialNameChar".
#ifndef TOLVAR_UTIL_REGX_XMLRANGEFACTORY_HPP
#define TOLVAR_UTIL_REGX_XMLRANGEFACTORY_HPP

#include <tolvar/util/regx/RangeFactory.hpp>

namespace tolvar {

class XMLRangeFactory : public RangeFactory {
public:
    XMLRangeFactory();
    ~XMLRangeFactory() override;

    void initializeKeywordMap() override;
    void buildRanges() override;

    // The name of the category in the registry.
    static const XMLCh fgCategoryName[];
};

} // namespace tolvar

#endif
