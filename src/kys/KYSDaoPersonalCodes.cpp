/*
 * Translates between the texts that controls show and the columns of the three code tables.
 * Getters turn the stored placeholder into an empty text, and setters put it back for an empty one
 * before storing. The name setters also derive the upper-case column from the name just stored, so
 * a name written through the plain column setter alone leaves that copy behind. No validation
 * takes place here.
 */
#include "KYSDaoPersonalCodes.h"

#include "QorStrUtils.h"
#include "QorText.h"

const ModelClass TKYSEthnicBackground::Class{"TKYSEthnicBackground", &MakeModel<TKYSEthnicBackground>};
const ModelClass TKYSListEthnicBackground::Class{"TKYSListEthnicBackground", &MakeModel<TKYSListEthnicBackground>};
const ModelClass TKYSMaritalStatusCode::Class{"TKYSMaritalStatusCode", &MakeModel<TKYSMaritalStatusCode>};
const ModelClass TKYSListMaritalStatusCode::Class{"TKYSListMaritalStatusCode", &MakeModel<TKYSListMaritalStatusCode>};
const ModelClass TKYSRelationType::Class{"TKYSRelationType", &MakeModel<TKYSRelationType>};
const ModelClass TKYSListRelationType::Class{"TKYSListRelationType", &MakeModel<TKYSListRelationType>};

std::string TKYSEthnicBackground::EthnicBGNameStr() const
{
    return NAToEmpty(EthnicBgName());
}

void TKYSEthnicBackground::SetEthnicBGNameStr(std::string_view value)
{
    SetEthnicBgName(EmptyToNA(value));
    // The name is read back after storing, so the copy follows the placeholder too: an empty text
    // gives "n/a" and "N/A".
    SetEthnicBgNameUpper(qor::UpperAscii(EthnicBgName()));
}

std::string TKYSEthnicBackground::EthnicBGDescrStr() const
{
    return NAToEmpty(EthnicBgDescr());
}

void TKYSEthnicBackground::SetEthnicBGDescrStr(std::string_view value)
{
    SetEthnicBgDescr(EmptyToNA(value));
}

std::string TKYSMaritalStatusCode::MaritalstatusnameStr() const
{
    return NAToEmpty(MaritalStatusName());
}

void TKYSMaritalStatusCode::SetMaritalstatusnameStr(std::string_view value)
{
    SetMaritalStatusName(EmptyToNA(value));
    // Must come after the name's setter; run first, it would upper-case the previous name.
    SetMaritalStatusNameUpper(qor::UpperAscii(MaritalStatusName()));
}

std::string TKYSMaritalStatusCode::MaritalstatusdescrStr() const
{
    return NAToEmpty(MaritalStatusDescr());
}

void TKYSMaritalStatusCode::SetMaritalstatusdescrStr(std::string_view value)
{
    SetMaritalStatusDescr(EmptyToNA(value));
}

std::string TKYSListMaritalStatusCode::MaritalstatusdescrStr() const
{
    return NAToEmpty(MaritalStatusDescr());
}

std::string TKYSRelationType::RelationNameStr() const
{
    return NAToEmpty(RelationName());
}

void TKYSRelationType::SetRelationNameStr(std::string_view value)
{
    SetRelationName(EmptyToNA(value));
    SetRelationNameUpper(qor::UpperAscii(RelationName()));
}

std::string TKYSRelationType::RelationDescrStr() const
{
    return NAToEmpty(RelationDescr());
}

void TKYSRelationType::SetRelationDescrStr(std::string_view value)
{
    SetRelationDescr(EmptyToNA(value));
}
