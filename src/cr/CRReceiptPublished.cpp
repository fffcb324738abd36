// What the receipt editor binds beside the receipt's columns: the number as
// users see it, the lines and the ledger preview as collections.
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetails.h"
#include "CrCodeTableSupport.h"

namespace {

TPropInfo crReceiptCollectionProp(const char* name, const char* typeName,
                                  std::function<IQorPublished*(TCRReceipt&)> get)
{
    TPropInfo prop;
    prop.Name = name;
    prop.Kind = TTypeKind::tkClass;
    prop.TypeName = typeName;
    prop.GetObject = [get = std::move(get)](const IQorPublished& o) -> IQorPublished* {
        // The cast is unchecked, so this property may be read only on a TCRReceipt; const is
        // dropped because `get` takes a mutable receipt.
        return get(const_cast<TCRReceipt&>(static_cast<const TCRReceipt&>(o)));
    };
    return prop;
}

}  // namespace

const TPropertyTable& TCRReceipt::PublishedProperties() const
{
    // Built on the first call and then shared by every receipt. The getters therefore receive the
    // receipt as an argument and must not capture `this`, which would tie the table to whichever
    // receipt happened to ask first.
    static const TPropertyTable table = [this] {
        using C = TCRReceipt;
        TPropertyTable t = TCustomCrReceipt::PublishedProperties();
        t.Add(CrTextProp<C>("UIReceiptNbr", [](const C& c) { return c.UIReceiptNbr(); }));
        t.Add(crReceiptCollectionProp("CRReceiptDetails", "TCrReceiptDetailEntries",
                                      [](C& c) -> IQorPublished* { return &c.CRReceiptDetails(); }));
        t.Add(crReceiptCollectionProp("GLPreview", "TCrReceiptDetailDistEntries",
                                      [](C& c) -> IQorPublished* { return &c.GLPreview(); }));
        return t;
    }();
    return table;
}
