// Checks the attributes of one schema element against the table of what
// each kind of schema element allows: unknown and misplaced attributes,
// missing required ones, and values that must have a given form. The
// tables and the validators the checks use are made once per process.
#ifndef TOLVAR_VALIDATORS_SCHEMA_GENERALATTRIBUTECHECK_HPP
#define TOLVAR_VALIDATORS_SCHEMA_GENERALATTRIBUTECHECK_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/ValueHashTableOf.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/validators/datatype/IDDatatypeValidator.hpp>

namespace tolvar {

class DOMElement;
class DatatypeValidator;
class TraverseSchema;
class XMLRefInfo;

class GeneralAttributeCheck : public XMemory {
public:
    // Element contexts: the rows of the table.
    enum {
        E_All,
        E_Annotation,
        E_Any,
        E_AnyAttribute,
        E_Appinfo,
        E_AttributeGlobal,
        E_AttributeLocal,
        E_AttributeRef,
        E_AttributeGroupGlobal,
        E_AttributeGroupRef,
        E_Choice,
        E_ComplexContent,
        E_ComplexTypeGlobal,
        E_ComplexTypeLocal,
        E_Documentation,
        E_ElementGlobal,
        E_ElementLocal,
        E_ElementRef,
        E_Enumeration,
        E_Extension,
        E_Field,
        E_FractionDigits,
        E_GroupGlobal,
        E_GroupRef,
        E_Import,
        E_Include,
        E_Key,
        E_KeyRef,
        E_Length,
        E_List,
        E_MaxExclusive,
        E_MaxInclusive,
        E_MaxLength,
        E_MinExclusive,
        E_MinInclusive,
        E_MinLength,
        E_Notation,
        E_Pattern,
        E_Redefine,
        E_Restriction,
        E_Schema,
        E_Selector,
        E_Sequence,
        E_SimpleContent,
        E_SimpleTypeGlobal,
        E_SimpleTypeLocal,
        E_TotalDigits,
        E_Union,
        E_Unique,
        E_WhiteSpace,
        E_Count
    };

    // Attribute names: the columns of the table.
    enum {
        A_Abstract,
        A_AttributeFormDefault,
        A_Base,
        A_Block,
        A_BlockDefault,
        A_Default,
        A_ElementFormDefault,
        A_Final,
        A_FinalDefault,
        A_Fixed,
        A_Form,
        A_ID,
        A_ItemType,
        A_MaxOccurs,
        A_MemberTypes,
        A_MinOccurs,
        A_Mixed,
        A_Name,
        A_Namespace,
        A_Nillable,
        A_ProcessContents,
        A_Public,
        A_Ref,
        A_Refer,
        A_SchemaLocation,
        A_Source,
        A_SubstitutionGroup,
        A_System,
        A_TargetNamespace,
        A_Type,
        A_Use,
        A_Value,
        A_Version,
        A_XPath,
        A_Count
    };

    // Cell bits: allowed (required or optional), and at most one value check.
    enum {
        Att_Required = 0x1,
        Att_Optional = 0x2,
        DV_AnyURI = 0x4,
        DV_NonNegInt = 0x8,
        DV_Boolean = 0x10,
        DV_ID = 0x20,
        DV_Form = 0x40,
        DV_MaxOccurs = 0x80,
        DV_MaxOccurs1 = 0x100,
        DV_MinOccurs1 = 0x200,
        DV_ProcessContents = 0x400,
        DV_Use = 0x800,
        DV_WhiteSpace = 0x1000,
        DV_Mask = 0x1ffc
    };

    static const unsigned short fgElemAttTable[E_Count][A_Count];
    static const XMLCh* const fAttNames[A_Count];

    GeneralAttributeCheck(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~GeneralAttributeCheck();

    // Reports through the schema's reportSchemaError; throws nothing of
    // its own.
    void checkAttributes(const DOMElement* const elem, const unsigned short elemContext,
        TraverseSchema* const schema, const bool isTopLevel = false);
    void validate(const DOMElement* const elem, const XMLCh* const attName, const XMLCh* const attValue,
        const short dvIndex, TraverseSchema* const schema);

    // The table in which id values of the current grammar are recorded;
    // without one, ids are not checked.
    void setIDRefList(RefHashTableOf<XMLRefInfo>* const refList) { fIDRefList = refList; }

    // Attribute name to column, and facet element name to element context;
    // null before the first checker is made.
    static const ValueHashTableOf<unsigned short>* getAttMap();
    static const ValueHashTableOf<unsigned short>* getFacetsMap();

    // The cleanup of the process-wide tables.
    static void reinitGeneralAttCheck();

private:
    GeneralAttributeCheck(const GeneralAttributeCheck&) = delete;
    GeneralAttributeCheck& operator=(const GeneralAttributeCheck&) = delete;

    // What every checker shares, built whole and then published at once.
    struct Tables;
    static Tables* mapElements();
    static Tables* fgTables;

    // Kept for the checks that allocate; none does yet.
    [[maybe_unused]] MemoryManager* fMemoryManager;
    RefHashTableOf<XMLRefInfo>* fIDRefList;
    IDDatatypeValidator fIDValidator;
    const Tables* fTables;
};

} // namespace tolvar

#endif
