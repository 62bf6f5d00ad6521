/*
 * Defines the keyword texts as zero-terminated XMLCh arrays. They are built from single
 * characters, so they do not depend on the width of wchar_t as L"" literals would, and being
 * constant-initialised they are ready before any dynamic initialiser runs.
 */
#include <tolvar/validators/schema/identity/XPathSymbols.hpp>

namespace tolvar {

// The header declares these arrays without a size, so code elsewhere can find the end only by the
// closing 0.
const XMLCh XPathSymbols::fgSYMBOL_AND[] = { 'a', 'n', 'd', 0 };
const XMLCh XPathSymbols::fgSYMBOL_OR[] = { 'o', 'r', 0 };
const XMLCh XPathSymbols::fgSYMBOL_MOD[] = { 'm', 'o', 'd', 0 };
const XMLCh XPathSymbols::fgSYMBOL_DIV[] = { 'd', 'i', 'v', 0 };
const XMLCh XPathSymbols::fgSYMBOL_COMMENT[] = { 'c', 'o', 'm', 'm', 'e', 'n', 't', 0 };
const XMLCh XPathSymbols::fgSYMBOL_TEXT[] = { 't', 'e', 'x', 't', 0 };
// The hyphen is a name character in XML, so this is one name of 22 characters, not two names
// around a minus.
const XMLCh XPathSymbols::fgSYMBOL_PI[] = { 'p', 'r', 'o', 'c', 'e', 's', 's', 'i', 'n', 'g', '-', 'i', 'n', 's', 't', 'r', 'u', 'c', 't', 'i', 'o', 'n', 0 };
const XMLCh XPathSymbols::fgSYMBOL_NODE[] = { 'n', 'o', 'd', 'e', 0 };
const XMLCh XPathSymbols::fgSYMBOL_ANCESTOR[] = { 'a', 'n', 'c', 'e', 's', 't', 'o', 'r', 0 };
// Begins with the whole of "ancestor", so the two are told apart only by comparing up to the
// closing 0.
const XMLCh XPathSymbols::fgSYMBOL_ANCESTOR_OR_SELF[] = { 'a', 'n', 'c', 'e', 's', 't', 'o', 'r', '-', 'o', 'r', '-', 's', 'e', 'l', 'f', 0 };
// Of the axis names, only this one and "child" have tokens that XPathScannerForSchema accepts.
const XMLCh XPathSymbols::fgSYMBOL_ATTRIBUTE[] = { 'a', 't', 't', 'r', 'i', 'b', 'u', 't', 'e', 0 };
const XMLCh XPathSymbols::fgSYMBOL_CHILD[] = { 'c', 'h', 'i', 'l', 'd', 0 };
const XMLCh XPathSymbols::fgSYMBOL_DESCENDANT[] = { 'd', 'e', 's', 'c', 'e', 'n', 'd', 'a', 'n', 't', 0 };
const XMLCh XPathSymbols::fgSYMBOL_DESCENDANT_OR_SELF[] = { 'd', 'e', 's', 'c', 'e', 'n', 'd', 'a', 'n', 't', '-', 'o', 'r', '-', 's', 'e', 'l', 'f', 0 };
const XMLCh XPathSymbols::fgSYMBOL_FOLLOWING[] = { 'f', 'o', 'l', 'l', 'o', 'w', 'i', 'n', 'g', 0 };
const XMLCh XPathSymbols::fgSYMBOL_FOLLOWING_SIBLING[] = { 'f', 'o', 'l', 'l', 'o', 'w', 'i', 'n', 'g', '-', 's', 'i', 'b', 'l', 'i', 'n', 'g', 0 };
const XMLCh XPathSymbols::fgSYMBOL_NAMESPACE[] = { 'n', 'a', 'm', 'e', 's', 'p', 'a', 'c', 'e', 0 };
const XMLCh XPathSymbols::fgSYMBOL_PARENT[] = { 'p', 'a', 'r', 'e', 'n', 't', 0 };
const XMLCh XPathSymbols::fgSYMBOL_PRECEDING[] = { 'p', 'r', 'e', 'c', 'e', 'd', 'i', 'n', 'g', 0 };
const XMLCh XPathSymbols::fgSYMBOL_PRECEDING_SIBLING[] = { 'p', 'r', 'e', 'c', 'e', 'd', 'i', 'n', 'g', '-', 's', 'i', 'b', 'l', 'i', 'n', 'g', 0 };
const XMLCh XPathSymbols::fgSYMBOL_SELF[] = { 's', 'e', 'l', 'f', 0 };

} // namespace tolvar
