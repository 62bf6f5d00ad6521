// Codes of the XMLDOMMsg message domain; code N is row N-1 of its table.
// Generated from the message catalogue; do not edit by hand.
#ifndef TOLVAR_UTIL_XMLDOMMSG_HPP
#define TOLVAR_UTIL_XMLDOMMSG_HPP

namespace tolvar {

class XMLDOMMsg {
public:
    enum Codes {
        NoError = 0,
        F_Start = 1,
        JustIndex = 2,
        IndexSizeNegativeGreaterAllowedValue = 3,
        SpecifiedRangeTextDoesNotFit = 4,
        AttemptMadeInsertNodeWhereNot = 5,
        NodeUsedDifferentDocumentOneCreated = 6,
        InvalidIllegalXMLCharacterSpecified = 7,
        DataSpecifiedNodeDoesNotSupport = 8,
        AttemptMadeModifyObjectWhereModifications = 9,
        AttemptMadeReferenceNodeContextWhere = 10,
        ImplementationDoesNotSupportRequestedType = 11,
        AttemptMadeAddAttributeAlreadyUse = 12,
        ParameterOperationNotSupportedUnderlyingObject = 13,
        InvalidIllegalStringSpecified = 14,
        AttemptMadeModifyTypeUnderlyingObject = 15,
        AttemptMadeCreateChangeObjectWay = 16,
        AttemptMadeUseObjectNotNo = 17,
        CallMethodSuchInsertBeforeRemoveChildWould = 18,
        JustIndex2 = 19,
        BoundaryPointsRangeDoNotMeet = 20,
        ContainerRangesBoundaryPointSetNode = 21,
        NestedCDATASections = 22,
        UnrepresentableCharacterData = 23,
        UnrecognizedNodeType = 24,
        F_End = 25,
    };

    XMLDOMMsg() = delete;
};

} // namespace tolvar

#endif
