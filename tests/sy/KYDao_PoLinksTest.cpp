// The purchase-order link: two caller-set 64-bit keys and nothing else.
#include <gtest/gtest.h>

#include "KYDao_TableCases.h"

namespace {

TEST(PoOrderVoucher, KeysAreTheCallersAndStatementsNameTheOldPair)
{
    TPoOrderVoucher working, original;
    TCustomPoOrderVoucher* w = working.AddModel();
    EXPECT_EQ(w->OrderId(), 0);  // no provisional key
    EXPECT_EQ(w->VoucherId(), 0);
    EXPECT_EQ(qortest::FailingProperties(*w), "");
    w->SetOrderId(7);
    w->SetVoucherId(8);
    // The typed list has no find by key; the storage's own key search compares
    // both keys at their full width.
    using kydao::KeyValue;
    const KeyValue pair[] = {KeyValue::ofInt(7), KeyValue::ofInt(8)};
    const KeyValue wide[] = {KeyValue::ofInt(7), KeyValue::ofInt((int64_t{1} << 32) + 8)};
    EXPECT_EQ(working.FindByKeyValues(pair), w);
    EXPECT_EQ(working.FindByKeyValues(wide), nullptr);

    TPoOrderVoucherMutator links(KYDao::SuiteStorage(), working, original);
    EXPECT_EQ(links.BuildInsertSql(*w), "insert into PO_ORDER_VOUCHER     (ORDER_ID,VOUCHER_ID)values (7,8)");
    TCustomPoOrderVoucher* o = original.AddModel();
    o->CopyValues(*w);
    EXPECT_EQ(links.BuildUpdateSql(*o, *w), "");
    w->SetVoucherId(9);
    EXPECT_EQ(links.BuildUpdateSql(*o, *w),
              "update PO_ORDER_VOUCHER    set VOUCHER_ID = 9  where  ORDER_ID = 7 and VOUCHER_ID = 8");
    o->SetVoucherId(9);
    EXPECT_EQ(links.BuildDeleteSql(*o), "delete   from PO_ORDER_VOUCHER  where  ORDER_ID = 7 and VOUCHER_ID = 9");
}

}  // namespace
