#pragma once
// A small business object for the rules and binder tests: a payment with an
// amount, a payer name (10 characters), a kind (an enumeration with NULL),
// a Boolean, a date, an address object and a collection of lines; and its
// rules: a negative amount is an error, an amount above 1000 a warning.
#include <QByteArray>
#include <memory>
#include <string>
#include <vector>

#include "QorBusinessRules.h"
#include "QorConversions.h"
#include "QorCustomModels.h"
#include "QorPropInfo.h"

class TRulesTestAddress : public TCustomModel {
public:
    std::string City;
    const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table{MakeProp<TRulesTestAddress>(
            "City", TTypeKind::tkString, "String",
            [](const TRulesTestAddress& a) { return QVariant(QByteArray::fromStdString(a.City)); },
            [](TRulesTestAddress& a, const QVariant& v) { a.City = v.toByteArray().toStdString(); })};
        return table;
    }
};

class TRulesTestLine : public TCustomModel {
public:
    static const ModelClass Class;
    double Amount = 0;
    std::string Memo;
    std::string Fixed = "fixed";
    const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table{
            MakeProp<TRulesTestLine>(
                "Amount", TTypeKind::tkFloat, "Currency", [](const TRulesTestLine& l) { return QVariant(l.Amount); },
                [](TRulesTestLine& l, const QVariant& v) {
                    l.Amount = v.toDouble();
                    l.NotifyChanged();
                }),
            MakeProp<TRulesTestLine>(
                "Memo", TTypeKind::tkString, "String",
                [](const TRulesTestLine& l) { return QVariant(QByteArray::fromStdString(l.Memo)); },
                [](TRulesTestLine& l, const QVariant& v) { l.Memo = v.toByteArray().toStdString(); }),
            MakeProp<TRulesTestLine>("Fixed", TTypeKind::tkString, "String", [](const TRulesTestLine& l) {
                return QVariant(QByteArray::fromStdString(l.Fixed));
            })};
        return table;
    }
    bool CheckFields(qor::StringList* messages) override
    {
        if (messages) messages->clear();
        if (Amount >= 0) return true;
        if (messages) messages->add("amount=A line amount may not be negative.");
        return false;
    }
};
inline const ModelClass TRulesTestLine::Class{"TRulesTestLine", &MakeModel<TRulesTestLine>};

class TRulesTestPayment : public TCustomModel {
public:
    double Amount = 0;
    std::string PayerName;
    int Kind = 0;  // NULL, pkCash, pkCheck, pkMoney_Order
    bool Active = false;
    double PaymentDate = 0;
    int Count = 0;
    std::string Notes;
    TRulesTestAddress Address;
    TCustomModels Lines{TRulesTestLine::Class};

    const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table = [] {
            TPropertyTable t;
            t.Add(MakeProp<TRulesTestPayment>(
                "Amount", TTypeKind::tkFloat, "Currency", [](const TRulesTestPayment& p) { return QVariant(p.Amount); },
                [](TRulesTestPayment& p, const QVariant& v) { p.Amount = v.toDouble(); }));
            TPropInfo name = MakeProp<TRulesTestPayment>(
                "PayerName", TTypeKind::tkString, "String",
                [](const TRulesTestPayment& p) { return QVariant(QByteArray::fromStdString(p.PayerName)); },
                [](TRulesTestPayment& p, const QVariant& v) { p.PayerName = v.toByteArray().toStdString(); });
            name.MaxLength = 10;
            t.Add(name);
            TPropInfo kind = MakeProp<TRulesTestPayment>(
                "Kind", TTypeKind::tkEnumeration, "TPaymentKind",
                [](const TRulesTestPayment& p) { return QVariant(static_cast<qlonglong>(p.Kind)); },
                [](TRulesTestPayment& p, const QVariant& v) { p.Kind = static_cast<int>(v.toLongLong()); });
            kind.ValueNames = {"NULL", "pkCash", "pkCheck", "pkMoney_Order"};
            t.Add(kind);
            TPropInfo active = MakeProp<TRulesTestPayment>(
                "Active", TTypeKind::tkEnumeration, "Boolean",
                [](const TRulesTestPayment& p) { return QVariant(static_cast<qlonglong>(p.Active ? 1 : 0)); },
                [](TRulesTestPayment& p, const QVariant& v) { p.Active = v.toLongLong() != 0; });
            active.ValueNames = {"False", "True"};
            t.Add(active);
            t.Add(MakeProp<TRulesTestPayment>(
                "PaymentDate", TTypeKind::tkFloat, "TDate",
                [](const TRulesTestPayment& p) { return QVariant(p.PaymentDate); },
                [](TRulesTestPayment& p, const QVariant& v) { p.PaymentDate = v.toDouble(); }));
            t.Add(MakeProp<TRulesTestPayment>(
                "Count", TTypeKind::tkInteger, "Integer",
                [](const TRulesTestPayment& p) { return QVariant(static_cast<qlonglong>(p.Count)); },
                [](TRulesTestPayment& p, const QVariant& v) { p.Count = static_cast<int>(v.toLongLong()); }));
            t.Add(MakeProp<TRulesTestPayment>(
                "Notes", TTypeKind::tkLString, "AnsiString",
                [](const TRulesTestPayment& p) { return QVariant(QByteArray::fromStdString(p.Notes)); },
                [](TRulesTestPayment& p, const QVariant& v) { p.Notes = v.toByteArray().toStdString(); }));
            TPropInfo address = MakeProp<TRulesTestPayment>("Address", TTypeKind::tkClass, "TRulesTestAddress",
                                                            [](const TRulesTestPayment&) { return QVariant(); });
            address.GetObject = [](const IQorPublished& o) -> IQorPublished* {
                return &const_cast<TRulesTestPayment&>(static_cast<const TRulesTestPayment&>(o)).Address;
            };
            t.Add(address);
            TPropInfo lines = MakeProp<TRulesTestPayment>("Lines", TTypeKind::tkClass, "TCustomModels",
                                                          [](const TRulesTestPayment&) { return QVariant(); });
            lines.GetObject = [](const IQorPublished& o) -> IQorPublished* {
                return &const_cast<TRulesTestPayment&>(static_cast<const TRulesTestPayment&>(o)).Lines;
            };
            t.Add(lines);
            return t;
        }();
        return table;
    }
};

class TRulesTestRules : public TQORBusinessRules {
public:
    explicit TRulesTestRules(TCustomModel* data) : TQORBusinessRules(data) {}

    int Checks = 0;
    bool CheckProperty(std::string_view name, const QVariant& value) override
    {
        ++Checks;
        if (qor::sameText(name, "amount")) {
            Require(value.toDouble() >= 0, "amount=The amount may not be negative.");
            Require(value.toDouble() <= 1000, "?amount=The amount is above 1000.");
        }
        return ErrorList().empty();
    }
    bool CheckItemProperty(std::string_view, std::string_view itemName, const QVariant& value, int) override
    {
        if (qor::sameText(itemName, "amount"))
            Require(value.toDouble() >= 0, "lines=A line amount may not be negative.");
        return ErrorList().empty();
    }
    bool CheckPropertyGroup(int, const qor::StringList& values) override
    {
        Groups.push_back(values.text());
        if (values.value("payername") == "bad") Require(false, "payername=The name and city do not match.");
        return ErrorList().empty();
    }
    void CheckAll() override
    {
        ErrorList().clear();
        auto* p = static_cast<TRulesTestPayment*>(DataObject());
        Require(!p->PayerName.empty(), "payername=The payer name is required.");
        if (!ErrorList().empty()) throw EQorSimpleOrDetailException::CreateFromList("", ErrorList());
    }
    TQORRulesClass ItemRulesClass(std::string_view collectionName) override
    {
        if (!RowRules || !qor::sameText(collectionName, "lines")) return {};
        return [](TCustomModel& row) -> std::unique_ptr<TQORCustomBindableBusinessRules> {
            return std::make_unique<TRulesTestLineRules>(&row);
        };
    }
    bool RowRules = false;
    std::vector<std::string> Groups;

    class TRulesTestLineRules : public TQORBusinessRules {
    public:
        using TQORBusinessRules::TQORBusinessRules;
        void CheckAll() override
        {
            ErrorList().clear();
            Require(static_cast<TRulesTestLine*>(DataObject())->Amount >= 0,
                    "amount=A line amount may not be negative.");
        }
    };
};
