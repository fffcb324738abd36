#pragma once
// Business classes of the suite's personal code tables (ethnic backgrounds,
// marital statuses, relation types) and of their list views. They expose the
// row key for the list windows and, for the tables, name and description as
// plain texts for the controls: "n/a" stands for an empty value, and writing
// a name also writes its upper-case copy.
#include <string>
#include <string_view>

#include "KYDao_Models.h"
#include "QorExposePkInterface.h"

class TKYSEthnicBackground : public TCustomKyEthnicBackground, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return EthnicBackgroundId(); }

    std::string EthnicBGNameStr() const;
    void SetEthnicBGNameStr(std::string_view value);
    std::string EthnicBGDescrStr() const;
    void SetEthnicBGDescrStr(std::string_view value);
};

class TKYSListEthnicBackground : public TCustomKyListEthnicBackground, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return EthnicBackgroundId(); }
};

class TKYSMaritalStatusCode : public TCustomKyMaritalStatusCode, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return MaritalStatusId(); }

    std::string MaritalstatusnameStr() const;
    void SetMaritalstatusnameStr(std::string_view value);
    std::string MaritalstatusdescrStr() const;
    void SetMaritalstatusdescrStr(std::string_view value);
};

class TKYSListMaritalStatusCode : public TCustomKyListMaritalStatusCode, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return MaritalStatusId(); }

    std::string MaritalstatusdescrStr() const;
};

class TKYSRelationType : public TCustomKyRelationType, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return RelationId(); }

    std::string RelationNameStr() const;
    void SetRelationNameStr(std::string_view value);
    std::string RelationDescrStr() const;
    void SetRelationDescrStr(std::string_view value);
};

class TKYSListRelationType : public TCustomKyListRelationType, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return RelationId(); }
};
