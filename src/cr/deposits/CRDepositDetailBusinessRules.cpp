/*
 * Gives a deposit's detail row its voided flag as a boolean and the amount of its receipt,
 * publishes both as properties, and registers the row class with the storage.
 */
#include "CRDepositDetailBusinessRules.h"

#include "CRPublishedProps.h"
#include "CRReceiptBusinessRules.h"
#include "KYDao.h"
#include "QorStrUtils.h"
#include "QorText.h"

const ModelClass TCRDepositDetail::Class{"TCRDepositDetail", &MakeModel<TCRDepositDetail>};

bool TCRDepositDetail::ReceiptvoidedBool() const
{
    return qor::UpperAscii(Receiptvoidedyn()) == "Y";
}

void TCRDepositDetail::StoreReceiptvoidedBool(bool value)
{
    SetReceiptvoidedyn(value ? "y" : "n");
}

qor::Money TCRDepositDetail::ReceiptAmt() const
{
    // Looked up at each call, not kept in the row; a receipt that is not found gives zero.
    const TCustomCrReceipt* receipt = TCRReceipt::FindReceipt(CrReceiptId());
    return receipt ? receipt->AmountDue() : qor::Money();
}

const TPropertyTable& TCRDepositDetail::PublishedProperties() const
{
    using R = TCRDepositDetail;
    // Built once and shared by the rows; each getter is given the row it reads.
    static const TPropertyTable table = [this] {
        TPropertyTable t = TCustomCrDepositDetail::PublishedProperties();
        t.Add(CrBoolProp<R>("ReceiptvoidedBool", &R::ReceiptvoidedBool, &R::StoreReceiptvoidedBool));
        t.Add(MakeProp<R>("ReceiptAmt", TTypeKind::tkFloat, "Currency",
                          [](const R& r) { return QVariant(r.ReceiptAmt().toDouble()); }));
        return t;
    }();
    return table;
}

void RegisterCrDepositDetailClass(KYDao::TStorage& storage)
{
    storage.SetCrDepositDetailsClass(TCRDepositDetail::Class);
}
