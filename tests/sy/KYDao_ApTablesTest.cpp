// The payables families: vendors and categories, 1099 tables, options, vouchers
// with their encumbrances, checks and transactions, templates, images, vendor
// payments, the purchase-order link and the two list rows; their key cascades
// into each other and from the ledger and bank-book tables.
#include <gtest/gtest.h>

#include "FbError.h"
#include "KYDao_Mutators.h"
#include "KYDao_TableCases.h"

namespace {

using namespace qortest;

// Turns a key into decimal text for the conditions that the tests put together as strings.
std::string Key(int64_t key)
{
    return std::to_string(key);
}

// Only the vendors, vouchers and options find by key; no payables list deletes by key.
static_assert(FindsByKey<TApVendors> && FindsByKey<TApVouchers> && FindsByKey<TApOptions>);
// These hold at compile time, so a key lookup added to one of the lists named here stops the build
// before a test runs.
static_assert(!FindsByKey<TApVendorCategories> && !FindsByKey<TApVendor1099s> && !FindsByKey<TApDosPassthru> &&
              !FindsByKey<TApVoucherChecks> && !FindsByKey<TApVoucherImages> && !FindsByKey<TPoOrderVoucher>);
static_assert(!DeletesByKey<TApVendors> && !DeletesByKey<TApVouchers> && !DeletesByKey<TApVoucherTemplates> &&
              !DeletesByKey<TPoOrderVoucher>);
// Tables of other groups keep both.
static_assert(FindsByKey<TCrReceipts> && DeletesByKey<TCrReceipts>);

// Families, defaults, checks and keys. The user-name defaults need the
// connected storage, so these run against the suite database as well.
class ApFamilies : public SuiteDbTest {};

// Each entry names a family, a column and the text ColumnText has to answer for a new row. The
// words "today" and "day0" stand for dates, so the table does not depend on the day of the run; a
// day0 column goes into the database as 1899-12-30, as the image tests below show. Amounts read
// with four decimals here, although statements write them without trailing zeros.
const DefaultCase kApDefaults[] = {
    {"AP_VENDORS", "VENDOR_CATEGORY_CODE", ""},
    {"AP_VENDORS", "ORDER_CITY", ""},
    {"AP_VENDORS", "TEMPORARY_VENDOR", "n"},
    {"AP_VENDORS", "PRINT_1099", "n"},
    {"AP_VENDORS", "IS_ACTIVE", "n"},
    {"AP_VENDORS", "COMMENTS", ""},
    {"AP_VENDORS", "NEEDS_UI_AUDIT", "n"},
    {"AP_VENDORS", "SOLE_PROPRIETOR_NAME", "n/a"},
    {"AP_VENDORS", "AP_1099_TIN_ID", "0"},
    {"AP_VENDORS", "E_PAYMENTS_YN", "n"},
    {"AP_VENDORS", "DEFAULT_CHECK_TYPE", "c"},
    {"AP_VENDORS", "E_PAYMENT_URL", ""},
    {"AP_VENDOR_CATEGORIES", "VENDOR_CATEGORY_CODE", ""},
    {"AP_1099_TINS", "AP_1099_TIN_ID", "0"},
    {"AP_1099_TINS", "TIN_NUM", "0"},
    {"AP_1099_TINS", "TIN_CODE", ""},
    {"AP_VENDOR_1099S", "VENDOR_ID", "0"},
    {"AP_VENDOR_1099S", "RENTS", "0.0000"},
    {"AP_VENDOR_1099S", "STATE_INCOME", "0.0000"},
    {"AP_VENDOR_1099S", "FINANCIAL_INFORMATION_YN", "n"},
    {"AP_VENDOR_1099S", "ACCOUNT_NUMBER", "N/A"},
    {"AP_VENDOR_1099S", "VENDOR_1099_YEAR", "0"},
    {"AP_VENDOR_1099S", "NEC_STATE_INCOME", "0.0000"},
    {"AP_VENDOR_1099S", "NEC_PRINTED", "day0"},
    {"AP_VENDOR_1099S", "MISC_PRINTED", "day0"},
    {"AP_VENDOR_1099_PARTIAL_YEARS", "VENDOR_YTD_TOTAL", "0.0000"},
    {"AP_VENDOR_1099_PAYER_INFOS", "PAYER_NAME", ""},
    {"AP_VENDOR_1099_PAYER_INFOS", "YEAR_TO_PROCESS", "0"},
    {"AP_OPTIONS", "USE_COMMON_CASH", "n"},
    {"AP_OPTIONS", "ACCOUNTING_BASIS", ""},
    {"AP_OPTIONS", "MINIMUM_1099_PAY_AMOUNT", "0.0000"},
    {"AP_OPTIONS", "DISCOUNTS_LOST_FUND_CODE", ""},
    {"AP_OPTIONS", "VOUCHER_JOURNAL_DESCRIPTION", "Vendor Name"},
    {"AP_OPTIONS", "MULTIPLE_CHECKING_ACCOUNTS", "n"},
    {"AP_OPTIONS", "SHARED_BY_MULTIPLE_FUNDS", "n"},
    {"AP_OPTIONS", "MAX_VOUCHER_PER_CHECK", "0"},
    {"AP_OPTIONS", "PRINT_ACCOUNTNBRS_ON_CHECK", "n"},
    {"AP_OPTIONS", "SPLIT_TO_NEW_CHECK_ON_MAX", "n"},
    {"AP_OPTIONS", "NO_BUDGET_WARN_BELOW_AMOUNT", "0.0000"},
    {"AP_OPTIONS", "NUM_DISTRIBUTIONS_PER_LINE", "0"},
    {"AP_OPTIONS", "SHOW_INACTIVE_VENDORS_YN", "n"},
    {"AP_OPTIONS", "IMAGECOPYMODE", ""},
    {"AP_OPTIONS", "IMAGEPATH", "n/a"},
    {"AP_OPTIONS", "SECUREDIMAGEPATH", "n/a"},
    {"AP_OPTIONS", "SHOW_SSNBR_YN", "n"},
    {"AP_VOUCHERS", "VENDOR_ID", "0"},
    {"AP_VOUCHERS", "BANK_ID", "0"},
    {"AP_VOUCHERS", "VOUCHER_DATE", "today"},
    {"AP_VOUCHERS", "DUE_DATE", "today"},
    {"AP_VOUCHERS", "DISCOUNT_DATE", "today"},
    {"AP_VOUCHERS", "DISCOUNT_AMOUNT", "0.0000"},
    {"AP_VOUCHERS", "STATUS", ""},
    {"AP_VOUCHERS", "IS_CREDIT_MEMO", "n"},
    {"AP_VOUCHERS", "PREPARE_SEPARATE_CHECK", "n"},
    {"AP_VOUCHERS", "INCLUDE_IN_1099", "n"},
    {"AP_VOUCHERS", "STAMP", "today"},
    {"AP_VOUCHERS", "LAST_EDIT_DATE", "today"},
    {"AP_VOUCHERS", "TOTAL_PAYMENTS", "0.0000"},
    {"AP_VOUCHERS", "IS_HAND_WRITTEN", "n"},
    {"AP_VOUCHERS", "CHECK_TYPE", "c"},
    {"AP_VOUCHER_CASH_ENCUMBRANCES", "VOUCHER_ID", "0"},
    {"AP_VOUCHER_CASH_ENCUMBRANCES", "GROUP_ID", "0"},
    {"AP_VOUCHER_CASH_ENCUMBRANCES", "REVERSAL_FOR", "-1"},
    {"AP_VOUCHER_REVIEW_CODES", "REVIEW_CODE", ""},
    {"AP_VOUCHER_CHECKS", "VOUCHER_ID", "0"},
    {"AP_VOUCHER_CHECKS", "INCLUDE_IN_1099", "n"},
    {"AP_VOUCHER_CHECKS", "AMOUNT_PAID", "0.0000"},
    {"AP_VOUCHER_CHECK_ENTRIES", "AP_VOUCHER_CHECK_ENTRY_ID", "0"},
    {"AP_VOUCHER_TRANSACTIONS", "TRANSACTION_CYCLE_CODE", ""},
    {"AP_VOUCHER_TRANSACTIONS", "TRANSACTION_CYCLE_MDATE", "today"},
    {"AP_VOUCHER_TRANSACTIONS", "TRANSACTION_CYCLE_NBR", "0"},
    {"AP_VOUCHER_TRANSACTIONS", "STAMP", "today"},
    {"AP_VOUCHER_TRANSACTION_ENTRIES", "ENTRY_ID", "0"},
    {"AP_VOUCHER_TEMPLATES", "VOUCHER_TEMPLATE_ID", "0"},
    {"AP_VOUCHER_TEMPLATES", "SCHEDULE_REMIND_ME", "n"},
    {"AP_VOUCHER_TEMPLATES", "SCHEDULE_REMIND_WHEN", ""},
    {"AP_VOUCHER_TEMPLATES", "SCHEDULE_NEXT_DATE", "today"},
    {"AP_VOUCHER_TEMPLATES", "SCHEDULE_REMAINING_DAYS", "0"},
    {"AP_VOUCHER_TEMPLATES", "SCHEDULE_DAYSINADVANCE", "0"},
    {"AP_VOUCHER_TEMPLATES", "STAMP", "today"},
    {"AP_VOUCHER_TRAN_TEMPLATES", "SUBACCOUNT_CODE", "000"},
    {"AP_VOUCHER_TRAN_TEMPLATES", "AMOUNT", "0.0000"},
    {"AP_VOUCHER_TRAN_TEMPLATES", "STAMP", "today"},
    {"AP_VENDOR_IMAGES", "VENDOR_ID", "0"},
    {"AP_VENDOR_IMAGES", "IMAGECAPTION", ""},
    {"AP_VENDOR_IMAGES", "LASTEDITDATE", "day0"},
    {"AP_VENDOR_IMAGES", "ISSECUREYN", "n"},
    {"AP_VENDOR_IMAGES", "IMAGEFILENAME", "n/a"},
    {"AP_VOUCHER_IMAGES", "VOUCHER_ID", "0"},
    {"AP_VOUCHER_IMAGES", "LASTEDITDATE", "day0"},
    {"AP_VOUCHER_IMAGES", "ISSECUREYN", "n"},
    {"AP_VOUCHER_IMAGES", "IMAGEFILENAME", "n/a"},
    {"AP_VENDOR_PAYMENTS", "VENDOR_YDATE", "day0"},
    {"AP_VENDOR_PAYMENTS", "AMOUNT", "0.0000"},
    {"PO_ORDER_VOUCHER", "ORDER_ID", "0"},
    {"PO_ORDER_VOUCHER", "VOUCHER_ID", "0"},
    {"AP_LIST_VENDOR_VOUCHERS", "VOUCHER_DATE", "today"},
    {"AP_LIST_VENDOR_VOUCHERS", "IS_CREDIT_MEMO", "n"},
    {"AP_LIST_VENDOR_VOUCHERS", "INCLUDE_IN_1099", "n"},
    {"AP_LIST_VENDOR_VOUCHERS", "VOUCHER_TOTAL", "0.0000"},
    {"AP_LIST_VENDOR_VOUCHERS", "BALANCE_DUE", "0.0000"},
    {"AP_LIST_VOUCHER_IMAGES", "VOUCHER_DATE", "today"},
    {"AP_LIST_VOUCHER_IMAGES", "VOUCHER_IMAGE_ID", "0"},
    {"AP_LIST_VOUCHER_IMAGES", "LASTEDITDATE", "day0"},
    {"AP_LIST_VOUCHER_IMAGES", "ISSECUREYN", "n"},
    {"AP_LIST_VOUCHER_IMAGES", "IMAGEFILENAME", "n/a"},
};

// Makes a new row for each entry, so no entry sees another's changes, and names family and column
// in the message. The expectations do not stop the loop, so one run reports all the wrong defaults
// together.
TEST_F(ApFamilies, NewRowsHoldTheirDefaults)
{
    for (const DefaultCase& c : kApDefaults) {
        NewRow r = MakeRow(c.family);
        EXPECT_EQ(ColumnText(*r.row, c.column), c.expected) << c.family << "." << c.column;
    }
    // The user columns take the connection's user name.
    const std::string user = s.ConnectedUser();
    // With an empty user name the loop below would also pass for columns that get no default at
    // all, as both sides would be empty texts.
    ASSERT_FALSE(user.empty());
    // These columns cannot stand in the table above, because their expected value is known only
    // once there is a connection.
    for (const auto& [family, column] : {std::pair{"AP_VOUCHERS", "MODIFIEDBY"},
                                         {"AP_VENDOR_IMAGES", "LASTEDITUSER"},
                                         {"AP_VOUCHER_IMAGES", "LASTEDITUSER"},
                                         {"AP_LIST_VOUCHER_IMAGES", "LASTEDITUSER"}}) {
        NewRow r = MakeRow(family);
        EXPECT_EQ(ColumnText(*r.row, column), user) << family;
    }
}

// Compares the complete list of failing properties in its order, so a check that is lost and a
// check that is added both show up. An empty list means that a new row passes as it is, even where
// its key still reads 0, as in AP_VENDOR_1099S.
TEST_F(ApFamilies, NewRowsFailValidationOnTheirUnsetColumnsInColumnOrder)
{
    // The names are joined by blanks and follow the column order. Columns whose default is a
    // usable text do not appear: SOLE_PROPRIETOR_NAME starts as "n/a" and is missing from the
    // vendor's list, while VendorCategoryCode starts empty and leads it.
    const FailingCase cases[] = {
        {"AP_VENDORS",
         "VendorCategoryCode OrderContactName OrderName OrderAddress1 OrderAddress2 OrderCity OrderState OrderZipCode "
         "OrderPhoneNumber OrderFaxNumber RemitContactName RemitName RemitAddress1 RemitAddress2 RemitCity RemitState "
         "RemitZipCode RemitPhoneNumber RemitFaxNumber FederalTaxNumber Comments OrderFromEmail RemitToEmail "
         "OrderNameUpper OrderAddress1Upper RemitNameUpper RemitAddress1Upper OrderContactNameUpper OrderCityUpper "
         "OrderStateUpper EPaymentUrl"},
        {"AP_VENDOR_CATEGORIES", "VendorCategoryCode"},
        {"AP_1099_TINS", "TinCode TinDescr"},
        {"AP_VENDOR_1099S", ""},
        {"AP_VENDOR_1099_PARTIAL_YEARS", ""},
        {"AP_VENDOR_1099_PAYER_INFOS",
         "PayerName PayerAddress1 PayerAddress2 PayerCity PayerState PayerZipCode PayerFederalIdNumber "
         "PayerStateIdNumber PayerVendorAddressType PayerTcc PayerPhoneNumber PayerEmail FaxNumber ContactName"},
        // The empty basis and copy modes are in none of their lists.
        {"AP_OPTIONS",
         "AccountingBasis DiscountsLostFundCode DiscountsLostActivityCode DiscountsLostAccountCode "
         "DiscountsLostSubaccountCode GlApActivityCode GlApAccountCode GlApSubaccountCode GlDuetoActivityCode "
         "GlDuetoAccountCode GlDuetoSubaccountCode GlDuefromActivityCode GlDuefromAccountCode GlDuefromSubaccountCode "
         "DefaultBankAccountCode Imagecopymode Doccopymode"},
        {"AP_DOS_PASSTHRU", "Setting"},
        {"AP_VOUCHERS", "ReviewCode InvoiceNbr BankAccountCode Description Status InvoiceNbrUpper"},
        {"AP_VOUCHER_CASH_ENCUMBRANCES", ""},
        {"AP_VOUCHER_REVIEW_CODES", "ReviewCode"},
        {"AP_VOUCHER_CHECKS", ""},
        {"AP_VOUCHER_CHECK_ENTRIES", ""},
        {"AP_VOUCHER_TRANSACTIONS", "TransactionCycleCode"},
        {"AP_VOUCHER_TRANSACTION_ENTRIES", ""},
        {"AP_VOUCHER_TEMPLATES", "ReviewCode InvoiceNbr Description BankAccountCode ScheduleRemindWhen Status"},
        {"AP_VOUCHER_TRAN_TEMPLATES", "FundCode ActivityCode AccountCode"},
        {"AP_VENDOR_IMAGES", "Imagetitle Imagecaption"},
        {"AP_VOUCHER_IMAGES", "Imagetitle Imagecaption"},
        {"AP_VENDOR_PAYMENTS", ""},
        {"PO_ORDER_VOUCHER", ""},
        {"AP_LIST_VENDOR_VOUCHERS", "ReviewCode BankAccountCode InvoiceNbr Status"},
        {"AP_LIST_VOUCHER_IMAGES", "InvoiceNbr Status InvoiceNbrUpper Imagetitle Imagecaption"},
    };
    for (const FailingCase& c : cases) {
        NewRow r = MakeRow(c.family);
        EXPECT_EQ(FailingProperties(*r.row), c.failing) << c.family;
    }
    // One family is looked at message by message. The voucher's six failing columns give six
    // messages: index 0 is ReviewCode, reported as blank, and index 4 is Status, whose empty text
    // is reported as not being in its list.
    NewRow voucher = MakeRow("AP_VOUCHERS");
    qor::StringList messages;
    voucher.row->CheckFields(&messages);
    // Stops the test here if the count is off, since the lines below read the messages by
    // position.
    ASSERT_EQ(messages.count(), 6);
    EXPECT_EQ(messages.at(0), BlankMessage("ReviewCode"));
    EXPECT_EQ(messages.at(4), NotInListMessage("", "Status"));
    // The message carries its row as the attached object, so a caller can get from a message to
    // the row that failed.
    EXPECT_EQ(messages.objectAt(0), voucher.row);
}

// Sets a text through its column, then looks at the text that was stored and at the check of the
// matching property. The check judges the stored text, after the cut: "Cash" becomes "C" and
// passes, while "a" fits the width and fails on its case.
TEST_F(ApFamilies, ListChecksAreExactAndTextsAreCutToTheirWidth)
{
    // `stored` is the text expected after the cut to the column's width, and `fails` tells whether
    // the check of `property` refuses that text.
    struct Case {
        const char* family;
        const char* column;
        std::string given;
        std::string stored;
        const char* property;
        bool fails;
    };
    // 5001 characters with a quote at the end, for the long text columns that must give them back
    // uncut.
    const std::string long5000 = std::string(5000, 'x') + "'";
    const Case cases[] = {
        {"AP_VENDORS", "ORDER_CITY", std::string(30, 'C'), std::string(25, 'C'), "OrderCity", false},
        {"AP_VENDORS", "ORDER_STATE", std::string(30, 'S'), std::string(10, 'S'), "OrderState", false},
        {"AP_VENDORS", "ORDER_ZIP_CODE", std::string(30, '9'), std::string(11, '9'), "OrderZipCode", false},
        {"AP_VENDORS", "FEDERAL_TAX_NUMBER", std::string(30, '1'), std::string(15, '1'), "FederalTaxNumber", false},
        {"AP_VENDORS", "ORDER_FROM_EMAIL", std::string(60, 'e'), std::string(50, 'e'), "OrderFromEmail", false},
        {"AP_VENDORS", "COMMENTS", long5000, long5000, "Comments", false},
        {"AP_VENDORS", "E_PAYMENT_URL", long5000, long5000, "EPaymentUrl", false},
        {"AP_VENDORS", "DEFAULT_CHECK_TYPE", "e", "e", "DefaultCheckType", false},
        {"AP_VENDORS", "DEFAULT_CHECK_TYPE", "E", "E", "DefaultCheckType", true},
        {"AP_VENDORS", "IS_ACTIVE", "Y", "Y", "IsActive", true},
        {"AP_VENDORS", "SOLE_PROPRIETOR_NAME", " ", " ", "SoleProprietorName", true},
        {"AP_1099_TINS", "TIN_CODE", std::string(30, 'T'), std::string(25, 'T'), "TinCode", false},
        {"AP_1099_TINS", "TIN_DESCR", std::string(60, 'D'), std::string(50, 'D'), "TinDescr", false},
        {"AP_VENDOR_1099S", "ACCOUNT_NUMBER", std::string(60, 'A'), std::string(50, 'A'), "AccountNumber", false},
        {"AP_VENDOR_1099S", "FINANCIAL_INFORMATION_YN", "x", "x", "FinancialInformationYn", true},
        {"AP_VENDOR_1099_PAYER_INFOS", "PAYER_TCC", std::string(20, 'P'), std::string(5, 'P'), "PayerTcc", false},
        {"AP_VENDOR_1099_PAYER_INFOS", "PAYER_VENDOR_ADDRESS_TYPE", "OR", "O", "PayerVendorAddressType", false},
        {"AP_OPTIONS", "VOUCHER_JOURNAL_DESCRIPTION", "vendor name", "vendor name", "VoucherJournalDescription", true},
        {"AP_OPTIONS", "VOUCHER_JOURNAL_DESCRIPTION", "Vendor Name - Voucher Reference",
         "Vendor Name - Voucher Reference", "VoucherJournalDescription", false},
        {"AP_OPTIONS", "VOUCHER_JOURNAL_DESCRIPTION", "Vendor Name - Voucher Reference and more",
         "Vendor Name - Voucher Reference and", "VoucherJournalDescription", true},
        {"AP_OPTIONS", "ACCOUNTING_BASIS", "Cash", "C", "AccountingBasis", false},
        {"AP_OPTIONS", "ACCOUNTING_BASIS", "a", "a", "AccountingBasis", true},
        {"AP_OPTIONS", "IMAGECOPYMODE", "L", "L", "Imagecopymode", false},
        {"AP_OPTIONS", "DOCCOPYMODE", "m", "m", "Doccopymode", true},
        {"AP_OPTIONS", "GL_AP_SUBACCOUNT_CODE", "1234", "123", "GlApSubaccountCode", false},
        {"AP_OPTIONS", "IMAGEPATH", "  ", "  ", "Imagepath", true},
        {"AP_VOUCHERS", "STATUS", "open", "open", "Status", false},
        {"AP_VOUCHERS", "STATUS", "void", "void", "Status", false},
        {"AP_VOUCHERS", "STATUS", "Open", "Open", "Status", true},
        {"AP_VOUCHERS", "STATUS", "open ", "open ", "Status", true},
        {"AP_VOUCHERS", "CHECK_TYPE", "ec", "e", "CheckType", false},
        {"AP_VOUCHERS", "INVOICE_NBR", std::string(25, 'I'), std::string(20, 'I'), "InvoiceNbr", false},
        {"AP_VOUCHER_TRANSACTIONS", "TRANSACTION_CYCLE_CODE", "ABC", "AB", "TransactionCycleCode", false},
        {"AP_VOUCHER_TEMPLATES", "SCHEDULE_REMIND_WHEN", "Weekly", "Weekly", "ScheduleRemindWhen", false},
        {"AP_VOUCHER_TEMPLATES", "SCHEDULE_REMIND_WHEN", "Every four weeks", "Every four weeks", "ScheduleRemindWhen",
         false},
        {"AP_VOUCHER_TEMPLATES", "SCHEDULE_REMIND_WHEN", "weekly", "weekly", "ScheduleRemindWhen", true},
        {"AP_VOUCHER_TRAN_TEMPLATES", "SUBACCOUNT_CODE", "1234", "123", "SubaccountCode", false},
        {"AP_VENDOR_IMAGES", "IMAGECAPTION", long5000, long5000, "Imagecaption", false},
        {"AP_VENDOR_IMAGES", "IMAGETITLE", std::string(51, 'T'), std::string(50, 'T'), "Imagetitle", false},
        {"AP_LIST_VOUCHER_IMAGES", "STATUS", "paid", "paid", "Status", false},
    };
    // A new row for each case keeps an earlier value from showing up in a later one.
    for (const Case& c : cases) {
        NewRow r = MakeRow(c.family);
        SetColumn(*r.row, c.column, c.given);
        EXPECT_EQ(ColumnText(*r.row, c.column), c.stored) << c.family << "." << c.column;
        // Other unset columns of the new row fail as well, so only the named property is asked
        // about. The message shows at most 40 characters of the value, which keeps the
        // 5001-character cases readable.
        EXPECT_EQ(FailsOn(*r.row, c.property), c.fails)
            << c.family << "." << c.column << " = " << c.given.substr(0, 40);
    }
    // The message quotes the refused value. It is searched for instead of read by position,
    // because the other blank columns of the row add messages of their own.
    NewRow options = MakeRow("AP_OPTIONS");
    SetColumn(*options.row, "ACCOUNTING_BASIS", "x");
    qor::StringList messages;
    options.row->CheckFields(&messages);
    EXPECT_NE(messages.indexOf(NotInListMessage("x", "AccountingBasis")), -1) << messages.text();
}

// Counts change events to tell two orders of work apart: compare and then cut, or cut and then
// compare. The stored text is the same either way, so the event is the only visible difference. It
// matters to listeners, which in the first order are told of a change although the stored value
// stays as it was.
TEST_F(ApFamilies, PayablesTablesCompareAsGivenNarrowOnesCutShortTextsFirst)
{
    // Vendors: the value as given is compared, the holder cuts it.
    TApVendors vendors;
    TCustomApVendor* v = vendors.AddModel();
    // One counter serves the lists of this test. It is set back to 0 after each setup step that
    // may itself raise an event.
    int changes = 0;
    vendors.OnChangeItem = [&](TCustomModels&, TCustomModel*) { ++changes; };
    v->SetOrderCity(std::string(25, 'A'));
    changes = 0;
    // The row holds 25 letters. The 30 letters given differ from them, so the event comes, though
    // the cut leaves the same 25.
    v->SetOrderCity(std::string(30, 'A'));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(v->OrderCity(), std::string(25, 'A'));
    v->SetIsActive("no");
    changes = 0;
    // The first call stored "n". The second compares "no" with "n", finds a difference and raises
    // the event again.
    v->SetIsActive("no");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(v->IsActive(), "n");

    // Voucher checks and transactions: y/n and two-letter codes are cut before comparing.
    TApVoucherChecks checks;
    TCustomApVoucherCheck* c = checks.AddModel();
    checks.OnChangeItem = [&](TCustomModels&, TCustomModel*) { ++changes; };
    changes = 0;
    // A new check holds "n" by default. "no" is cut to "n" before it is compared, so there is
    // nothing to report.
    c->SetIncludeIn1099("no");
    EXPECT_EQ(changes, 0);
    TApVoucherTransactions transactions;
    TCustomApVoucherTransaction* t = transactions.AddModel();
    t->SetTransactionCycleCode("AB");
    // The handler is attached after "AB" is set, so the setup is not counted. "ABC" is cut to
    // "AB", which equals the stored code.
    transactions.OnChangeItem = [&](TCustomModels&, TCustomModel*) { ++changes; };
    t->SetTransactionCycleCode("ABC");
    EXPECT_EQ(changes, 0);
    TApVendorImages images;
    TCustomApVendorImage* i = images.AddModel();
    i->SetImagetitle(std::string(50, 'T'));
    // The counter still stands at 0 from the steps above, so the 1 expected below comes from this
    // one setter: 51 letters against the 50 stored.
    images.OnChangeItem = [&](TCustomModels&, TCustomModel*) { ++changes; };
    i->SetImagetitle(std::string(51, 'T'));  // wider texts compare as given
    EXPECT_EQ(changes, 1);

    // Table dates keep the day, list rows the time.
    const double now = 46000.625;
    TApVouchers vouchers;
    TCustomApVoucher* voucher = vouchers.AddModel();
    // 46000.625 is day 46000 at 15:00. The table row keeps 46000 and drops the fraction.
    voucher->SetVoucherDate(now);
    EXPECT_EQ(voucher->VoucherDate(), 46000.0);
    // A time on day 0 has no day part to keep, so 0 remains.
    voucher->SetVoucherDate(0.75);
    EXPECT_EQ(voucher->VoucherDate(), 0.0);
    NewRow listRow = MakeRow("AP_LIST_VENDOR_VOUCHERS");
    // The static_cast relies on MakeRow answering a row of exactly this family. With another
    // family name the cast would be undefined behaviour, not a failed expectation.
    auto* row = static_cast<TCustomApListVendorVoucher*>(listRow.row);
    row->SetVoucherDate(now);
    EXPECT_EQ(row->VoucherDate(), now);
    NewRow listImage = MakeRow("AP_LIST_VOUCHER_IMAGES");
    auto* imageRow = static_cast<TCustomApListVoucherImage*>(listImage.row);
    imageRow->SetLasteditdate(now);
    EXPECT_EQ(imageRow->Lasteditdate(), now);
    // The yes/no column of a list row is cut to one letter like that of a table row.
    imageRow->SetIssecureyn("yes");
    EXPECT_EQ(imageRow->Issecureyn(), "y");
}

// Goes through the kinds of keys in turn: provisional keys drawn for a new row, key columns of 64
// and 32 bits, keys that the caller has to set, and tables without a key.
TEST_F(ApFamilies, KeysProvisionalSixtyFourBitThirtyTwoBitImagesAndCallerKeyed)
{
    TApVendors vendors;
    TCustomApVendor* first = vendors.AddModel();
    TCustomApVendor* second = vendors.AddModel();
    // Provisional keys are negative and count down by one, so new rows can refer to each other
    // before they are stored.
    EXPECT_LT(first->VendorId(), 0);
    EXPECT_EQ(second->VendorId(), first->VendorId() - 1);
    // 5 << 32 is 21474836480, and its lower 32 bits are all 0. A lookup that dropped the upper
    // half would find these rows under key 0, which the check for 0 below rules out.
    first->SetVendorId(int64_t{5} << 32);
    second->SetVendorId(int64_t{5} << 32);
    EXPECT_EQ(vendors.FindByKey(int64_t{5} << 32), first);  // the first in list order
    EXPECT_EQ(vendors.FindByKey(0), nullptr);               // the upper 32 bits count
    EXPECT_EQ(vendors.FindByKey(7), nullptr);
    // The lookup goes by the key's value and not by the object: `second` carries the same key as
    // `first`, so the earlier row is answered.
    EXPECT_EQ(vendors.FindByModelKey(*second), first);

    TApVouchers vouchers;
    TCustomApVoucher* voucher = vouchers.AddModel();
    EXPECT_LT(voucher->VoucherId(), 0);
    // A provisional key is good for lookups too; the row does not have to be stored first.
    EXPECT_EQ(vouchers.FindByKey(voucher->VoucherId()), voucher);

    for (const char* family : {"AP_VOUCHER_CASH_ENCUMBRANCES", "AP_VOUCHER_TRANSACTIONS",
                               "AP_VOUCHER_TRANSACTION_ENTRIES", "AP_VENDOR_IMAGES", "AP_VOUCHER_IMAGES"}) {
        // KeyInt reads the key through the base row, so one loop can cover families of different
        // classes.
        NewRow r = MakeRow(family);
        EXPECT_LT(r.row->KeyInt(), 0) << family;
    }
    // The image keys are 32-bit columns; the other payables keys and references 64-bit.
    for (const char* family : {"AP_VENDOR_IMAGES", "AP_VOUCHER_IMAGES"})
        EXPECT_EQ(FamilyInfo(family).column(0).kind, kydao::ColKind::Int32) << family;
    for (const char* family : {"AP_VENDORS", "AP_VOUCHERS", "AP_VOUCHER_CASH_ENCUMBRANCES", "AP_VOUCHER_TRANSACTIONS",
                               "AP_VOUCHER_TRANSACTION_ENTRIES"})
        EXPECT_EQ(FamilyInfo(family).column(0).kind, kydao::ColKind::Int64) << family;
    TApVoucherImages images;
    TCustomApVoucherImage* image = images.AddModel();
    // The image's own key has 32 bits, its reference to the voucher has 64. Narrowed to 32 bits, 3
    // << 40 would turn into 0.
    image->SetVoucherId(int64_t{3} << 40);
    EXPECT_EQ(image->VoucherId(), int64_t{3} << 40);

    // For these families nothing is drawn when a row is added. The first key column starts as
    // empty text or as 0, depending on its type, and the caller has to set it before the row can
    // be told from others.
    for (const char* family :
         {"AP_VENDOR_CATEGORIES", "AP_1099_TINS", "AP_VENDOR_1099S", "AP_VENDOR_1099_PARTIAL_YEARS", "AP_DOS_PASSTHRU",
          "AP_VOUCHER_REVIEW_CODES", "AP_VOUCHER_CHECKS", "AP_VOUCHER_CHECK_ENTRIES", "AP_VOUCHER_TEMPLATES",
          "AP_VOUCHER_TRAN_TEMPLATES", "AP_VENDOR_PAYMENTS", "PO_ORDER_VOUCHER"}) {
        const kydao::TableInfo& info = FamilyInfo(family);
        EXPECT_FALSE(info.provisional) << family;
        NewRow r = MakeRow(family);
        EXPECT_EQ(ColumnText(*r.row, info.column(info.firstKey()).name),
                  info.column(info.firstKey()).isText() ? "" : "0")
            << family;
    }

    // The single-row tables answer their first model, whatever key is asked.
    TApOptions options;
    // With no row in the list there is no first model to answer, so the result is null.
    EXPECT_EQ(options.FindByKey(), nullptr);
    TCustomApOption* o1 = options.AddModel();
    TCustomApOption* o2 = options.AddModel();
    EXPECT_EQ(options.FindByKey(), o1);
    // Asked with the second row, the lookup still answers the first, because there is no key to
    // compare.
    EXPECT_EQ(options.FindByModelKey(*o2), o1);
    TApVendor1099PayerInfos payers;
    // Adding a row shows that a list without a key column accepts one; the property itself is read
    // from the table's description below.
    payers.AddModel();
    EXPECT_EQ(FamilyInfo("AP_VENDOR_1099_PAYER_INFOS").keyless(), true);
}

// Checks which classes the storage uses for the two list families, then how their rows share
// values. Assign behaves differently for list rows and table rows in one point, the sync key, and
// both sides of that are shown.
TEST_F(ApFamilies, ListRowsSitInTheFirstListSlotsAndShareHoldersWithoutSyncKeys)
{
    const auto lists = KYDao::TStorage::ListFamilies();
    // Stops before the first two entries are read if there are fewer than two.
    ASSERT_GE(lists.size(), 2u);
    EXPECT_EQ(lists[0]->defaultClass->Name(), "TDefaultApListVendorVoucher");
    EXPECT_EQ(lists[1]->defaultClass->Name(), "TDefaultApListVoucherImage");
    // Compares addresses, so the storage has to answer this very class object and not another one
    // with the same name.
    EXPECT_EQ(&s.ApListVendorVouchersClass(), &TDefaultApListVendorVoucher::Class);
    EXPECT_EQ(&s.ApListVoucherImagesClass(), &TDefaultApListVoucherImage::Class);

    // Row models only: no typed list; the plain collection holds them.
    kydao::TTableModels rows(kydao::info::view_AP_LIST_VENDOR_VOUCHERS, s.ApListVendorVouchersClass(), nullptr);
    auto* a = static_cast<TCustomApListVendorVoucher*>(rows.AddModel());
    auto* b = static_cast<TCustomApListVendorVoucher*>(rows.AddModel());
    ASSERT_NE(dynamic_cast<TDefaultApListVendorVoucher*>(a), nullptr);
    a->SetInvoiceNbr("INV-7");
    // Assign lets both rows read one common value holder. That is why the balance set on `b`
    // further down can be read from `a`. Code that needs an independent copy has to use
    // CopyValues.
    b->Assign(*a);
    EXPECT_EQ(b->InvoiceNbr(), "INV-7");
    EXPECT_NE(b->SyncKeyID(), a->SyncKeyID());
    b->SetBalanceDue(qor::Money::fromUnits(4));
    EXPECT_EQ(a->BalanceDue(), qor::Money::fromUnits(4));
    // A table row takes the sync key with the holder.
    TApVouchers vouchers;
    TCustomApVoucher* x = vouchers.AddModel();
    TCustomApVoucher* y = vouchers.AddModel();
    y->Assign(*x);
    EXPECT_EQ(y->SyncKeyID(), x->SyncKeyID());
}

// ---------------------------------------------------------------------------
// Statement texts

TEST_F(ApFamilies, ConditionsByKeyPairByCodeAndNoneForTheSingleRowTables)
{
    // The blocks below compare statement texts and apply nothing. In each, `w` is the row being
    // edited and `o` holds its values from before the edit. The mutator compares the two: columns
    // that differ go into the set list with the values of `w`, and the condition takes its key
    // from `o`, so a row whose key was edited is still found where it is stored.
    KYDao::TStorage& storage = s;
    {
        TApVendors working, original;
        TApVendorsMutator m(storage, working, original);
        TCustomApVendor* w = working.AddModel();
        w->SetVendorId(7);
        w->SetRemitCity("Salem");
        TCustomApVendor* o = original.AddModel();
        // CopyValues gives `o` values of its own. With Assign both rows would share one holder,
        // later edits of `w` would appear in `o` as well, and no difference would be left to
        // write.
        o->CopyValues(*w);
        // Equal rows give an empty text, which means there is nothing to send.
        EXPECT_EQ(m.BuildUpdateSql(*o, *w), "");
        w->SetRemitCity("Eugene");
        // Just the city differs, so it is the one column set. The runs of blanks belong to the
        // generated text and are compared exactly.
        EXPECT_EQ(m.BuildUpdateSql(*o, *w), "update AP_VENDORS    set REMIT_CITY = 'Eugene'  where  VENDOR_ID = 7");
        EXPECT_EQ(m.BuildDeleteSql(*o), "delete   from AP_VENDORS  where  VENDOR_ID = 7");
    }
    {
        TApVendorCategories working, original;
        TApVendorCategoriesMutator m(storage, working, original);
        TCustomApVendorCategory* w = working.AddModel();
        w->SetVendorCategoryCode("SUPPLIES");
        TCustomApVendorCategory* o = original.AddModel();
        o->CopyValues(*w);
        // Here the edited column is the key itself: OFFICE goes into the set list, and the
        // condition keeps SUPPLIES from `o`.
        w->SetVendorCategoryCode("OFFICE");
        EXPECT_EQ(m.BuildUpdateSql(*o, *w),
                  "update AP_VENDOR_CATEGORIES    set VENDOR_CATEGORY_CODE = 'OFFICE'  where  VENDOR_CATEGORY_CODE = "
                  "'SUPPLIES'");
        EXPECT_EQ(m.BuildInsertSql(*w), "insert into AP_VENDOR_CATEGORIES     (VENDOR_CATEGORY_CODE)values ('OFFICE')");
    }
    {
        TApVendor1099s working, original;
        TApVendor1099sMutator m(storage, working, original);
        TCustomApVendor1099* w = working.AddModel();
        w->SetVendorId(7);
        w->SetVendor1099Year(2024);
        TCustomApVendor1099* o = original.AddModel();
        o->CopyValues(*w);
        // The key is a pair. Both columns stand in the condition although only the year was
        // edited, with the old 2024 there and the new 2025 in the set list.
        w->SetVendor1099Year(2025);
        EXPECT_EQ(
            m.BuildUpdateSql(*o, *w),
            "update AP_VENDOR_1099S    set VENDOR_1099_YEAR = 2025  where  VENDOR_ID = 7 and VENDOR_1099_YEAR = 2024");
        // 46000.5 is noon on 2025-12-09; the column is written as a plain date, without the time.
        // Only this part of the text is searched for, because the changed year is still in the set
        // list too.
        w->SetNecPrinted(46000.5);
        EXPECT_NE(m.BuildUpdateSql(*o, *w).find("NEC_PRINTED = '2025-12-09'"), std::string::npos);
        // A delete goes by the old values as well: it names 2024, though `w` already says 2025.
        EXPECT_EQ(m.BuildDeleteSql(*o),
                  "delete   from AP_VENDOR_1099S  where  VENDOR_ID = 7 and VENDOR_1099_YEAR = 2024");
    }
    {
        TApVendor1099PayerInfos working, original;
        TApVendor1099PayerInfosMutator m(storage, working, original);
        TCustomApVendor1099PayerInfo* w = working.AddModel();
        TCustomApVendor1099PayerInfo* o = original.AddModel();
        o->CopyValues(*w);
        w->SetPayerTcc("ABCDE");
        // Without a key column the statement ends before any condition, so it would change every
        // row of the table. The blank at the end is where a condition would follow.
        EXPECT_EQ(m.BuildUpdateSql(*o, *w), "update AP_VENDOR_1099_PAYER_INFOS    set PAYER_TCC = 'ABCDE' ");
        EXPECT_EQ(m.BuildDeleteSql(*o), "delete   from AP_VENDOR_1099_PAYER_INFOS ");
    }
    {
        TApOptions working, original;
        TApOptionsMutator m(storage, working, original);
        TCustomApOption* w = working.AddModel();
        TCustomApOption* o = original.AddModel();
        o->CopyValues(*w);
        EXPECT_EQ(m.BuildUpdateSql(*o, *w), "");
        w->SetMaxVoucherPerCheck(12);
        EXPECT_EQ(m.BuildUpdateSql(*o, *w), "update AP_OPTIONS    set MAX_VOUCHER_PER_CHECK = 12 ");
        // The delete of a single-row table has no condition either and empties the table.
        EXPECT_EQ(m.BuildDeleteSql(*o), "delete   from AP_OPTIONS ");
    }
    {
        // OFFSET is a reserved word of the server: every statement quotes it.
        TApDosPassthru working, original;
        TApDosPassthruMutator m(storage, working, original);
        TCustomApDosPassthru* w = working.AddModel();
        w->SetOffset(7);
        w->SetSetting("COLOR=1");
        EXPECT_EQ(m.BuildInsertSql(*w), "insert into AP_DOS_PASSTHRU     (\"OFFSET\",SETTING)values (7,'COLOR=1')");
        TCustomApDosPassthru* o = original.AddModel();
        o->CopyValues(*w);
        // Moving a row to another offset edits its key, so the update sets 12 and looks for 7.
        w->SetOffset(12);
        EXPECT_EQ(m.BuildUpdateSql(*o, *w), "update AP_DOS_PASSTHRU    set \"OFFSET\" = 12  where  \"OFFSET\" = 7");
        EXPECT_EQ(m.BuildDeleteSql(*o), "delete   from AP_DOS_PASSTHRU  where  \"OFFSET\" = 7");
        // The key list in the table's description carries the same quotes, followed by two blanks.
        EXPECT_EQ(std::string(FamilyInfo("AP_DOS_PASSTHRU").keyList), "AP_DOS_PASSTHRU.\"OFFSET\"  ");
    }
    {
        TApVoucherReviewCodes working, original;
        TApVoucherReviewCodesMutator m(storage, working, original);
        TCustomApVoucherReviewCode* w = working.AddModel();
        w->SetReviewCode("HOLD");
        TCustomApVoucherReviewCode* o = original.AddModel();
        o->CopyValues(*w);
        w->SetReviewCode("REVIEW");
        EXPECT_EQ(m.BuildUpdateSql(*o, *w),
                  "update AP_VOUCHER_REVIEW_CODES    set REVIEW_CODE = 'REVIEW'  where  REVIEW_CODE = 'HOLD'");
    }
    {
        TApVendorPayments working, original;
        TApVendorPaymentsMutator m(storage, working, original);
        TCustomApVendorPayment* w = working.AddModel();
        w->SetVendorId(7);
        w->SetVendorYdate(46000);
        w->SetAmount(qor::Money::parse("10.25"));
        TCustomApVendorPayment* o = original.AddModel();
        o->CopyValues(*w);
        // The amount is not part of the key, so the condition stays as it was. 12.5 is written
        // without the trailing zeros that the column text shows.
        w->SetAmount(qor::Money::parse("12.5"));
        EXPECT_EQ(
            m.BuildUpdateSql(*o, *w),
            "update AP_VENDOR_PAYMENTS    set AMOUNT = 12.5  where  VENDOR_ID = 7 and VENDOR_YDATE = '2025-12-09'");
        // Now one half of the key changes as well: day 46001 goes into the set list as 2025-12-10,
        // while the condition keeps 2025-12-09 from `o`. The set list follows the column order, so
        // the date comes before the amount.
        w->SetVendorYdate(46001);
        EXPECT_EQ(
            m.BuildUpdateSql(*o, *w),
            "update AP_VENDOR_PAYMENTS    set VENDOR_YDATE = '2025-12-10',AMOUNT = 12.5  where  VENDOR_ID = 7 and "
            "VENDOR_YDATE = '2025-12-09'");
    }
    {
        TApVoucherChecks working, original;
        TApVoucherChecksMutator m(storage, working, original);
        TCustomApVoucherCheck* w = working.AddModel();
        w->SetVoucherId(3);
        // 1 << 33 is 8589934592 and does not fit into 32 bits; as the old key it must appear in
        // full in the condition.
        w->SetBankAccountEntryId(int64_t{1} << 33);
        TCustomApVoucherCheck* o = original.AddModel();
        o->CopyValues(*w);
        w->SetBankAccountEntryId(9);
        EXPECT_EQ(m.BuildUpdateSql(*o, *w),
                  "update AP_VOUCHER_CHECKS    set BANK_ACCOUNT_ENTRY_ID = 9  where  VOUCHER_ID = 3 and "
                  "BANK_ACCOUNT_ENTRY_ID = 8589934592");
    }
}

// Pins down the whole insert of a voucher and shows how updates treat the stamp. STAMP is written
// as current_timestamp, so the server's clock decides its value and the one held by the row is not
// sent.
TEST_F(ApFamilies, VoucherInsertAndStampsOfTransactionsAndTemplates)
{
    KYDao::TStorage& storage = s;
    TApVouchers working, original;
    TApVouchersMutator vouchers(storage, working, original);
    TCustomApVoucher* w = working.AddModel();
    w->SetVoucherId(7);
    // 4294967296 is the first value past 32 bits, so a narrowed vendor key would show up as 0 in
    // the insert.
    w->SetVendorId(int64_t{1} << 32);
    w->SetBankId(2);
    // Fixed days replace the defaults of today, and a fixed name replaces the connection's user,
    // so the expected text is the same on any day and for any login.
    w->SetVoucherDate(46000);
    w->SetDueDate(46000);
    w->SetDiscountDate(46000);
    w->SetLastEditDate(46000);
    w->SetModifiedby("CLERK");
    // The quote is doubled in the statement, giving 'O''Hara'.
    w->SetDescription("O'Hara");
    w->SetStatus("open");
    EXPECT_EQ(vouchers.BuildInsertSql(*w),
              "insert into AP_VOUCHERS     (VOUCHER_ID,VENDOR_ID,REVIEW_CODE,BANK_ID,INVOICE_NBR,BANK_ACCOUNT_CODE,"
              "DESCRIPTION,VOUCHER_DATE,DUE_DATE,DISCOUNT_DATE,DISCOUNT_AMOUNT,STATUS,IS_CREDIT_MEMO,"
              "PREPARE_SEPARATE_CHECK,INCLUDE_IN_1099,STAMP,AMOUNT_TO_PAY,LAST_EDIT_DATE,TOTAL_DISTRIBUTIONS,"
              "TOTAL_PAYMENTS,NEEDS_UI_AUDIT,IS_HAND_WRITTEN,MODIFIEDBY,INVOICE_NBR_UPPER,CHECK_TYPE)values "
              "(7,4294967296,'',2,'','','O''Hara','2025-12-09','2025-12-09','2025-12-09',0,'open','n','n','n',"
              "current_timestamp,0,'2025-12-09',0,0,'n','n','CLERK','','c')");
    TCustomApVoucher* o = original.AddModel();
    o->CopyValues(*w);
    w->SetStamp(w->Stamp() + 3);  // never compared
    EXPECT_EQ(vouchers.BuildUpdateSql(*o, *w), "");
    // One change on each side of the stamp: DESCRIPTION stands before STAMP in the column order,
    // TOTAL_PAYMENTS after it. The stamp takes its place between the two in the set list.
    w->SetDescription("Rent");
    w->SetTotalPayments(qor::Money::fromUnits(5));
    EXPECT_EQ(vouchers.BuildUpdateSql(*o, *w),
              "update AP_VOUCHERS    set DESCRIPTION = 'Rent',STAMP = current_timestamp,TOTAL_PAYMENTS = 5  where  "
              "VOUCHER_ID = 7");

    TApVoucherTransactions tw, to;
    TApVoucherTransactionsMutator transactions(storage, tw, to);
    TCustomApVoucherTransaction* t = tw.AddModel();
    t->SetVoucherTransactionId(4);
    TCustomApVoucherTransaction* tOriginal = to.AddModel();
    tOriginal->CopyValues(*t);
    // The stamp comes into the update by itself; the row's own stamp was not touched.
    t->SetTransactionCycleNbr(12);
    EXPECT_EQ(transactions.BuildUpdateSql(*tOriginal, *t),
              "update AP_VOUCHER_TRANSACTIONS    set TRANSACTION_CYCLE_NBR = 12,STAMP = current_timestamp  where  "
              "VOUCHER_TRANSACTION_ID = 4");

    TApVoucherTemplates pw, po;
    TApVoucherTemplatesMutator templates(storage, pw, po);
    TCustomApVoucherTemplate* p = pw.AddModel();
    p->SetVoucherTemplateId(5);
    TCustomApVoucherTemplate* pOriginal = po.AddModel();
    pOriginal->CopyValues(*p);
    // 46001.9 lies late on 2025-12-10. The fraction is dropped and not rounded up to the next day.
    p->SetScheduleNextDate(46001.9);
    EXPECT_EQ(templates.BuildUpdateSql(*pOriginal, *p),
              "update AP_VOUCHER_TEMPLATES    set SCHEDULE_NEXT_DATE = '2025-12-10',STAMP = current_timestamp  where  "
              "VOUCHER_TEMPLATE_ID = 5");

    TApVoucherTranTemplates lw, lo;
    TApVoucherTranTemplatesMutator lines(storage, lw, lo);
    TCustomApVoucherTranTemplate* l = lw.AddModel();
    // Both keys are set by hand, as nothing is drawn for templates and their lines. The subaccount
    // goes in with its default 000, while the other codes stay empty.
    l->SetVoucherTemplateTranId(6);
    l->SetVoucherTemplateId(5);
    EXPECT_EQ(
        lines.BuildInsertSql(*l),
        "insert into AP_VOUCHER_TRAN_TEMPLATES     (VOUCHER_TEMPLATE_TRAN_ID,VOUCHER_TEMPLATE_ID,FUND_CODE,"
        "ACTIVITY_CODE,ACCOUNT_CODE,SUBACCOUNT_CODE,AMOUNT,STAMP)values (6,5,'','','','000',0,current_timestamp)");
}

// A change confined to the columns after STAMP keeps the voucher's stamp.
TEST_F(ApFamilies, VoucherStampOnlyForColumnsBeforeIt)
{
    KYDao::TStorage& storage = s;
    TApVouchers working, original;
    TApVouchersMutator vouchers(storage, working, original);
    TCustomApVoucher* w = working.AddModel();
    w->SetVoucherId(7);
    TCustomApVoucher* o = original.AddModel();
    o->CopyValues(*w);
    // Both changed columns stand after STAMP in the column order, so the first update leaves the
    // stamp out.
    w->SetTotalPayments(qor::Money::fromUnits(5));
    w->SetCheckType("e");
    EXPECT_EQ(vouchers.BuildUpdateSql(*o, *w),
              "update AP_VOUCHERS    set TOTAL_PAYMENTS = 5,CHECK_TYPE = 'e'  where  VOUCHER_ID = 7");
    // INCLUDE_IN_1099 stands before STAMP. With it changed, the same two later columns go out
    // together with a new stamp.
    w->SetIncludeIn1099("y");
    EXPECT_EQ(vouchers.BuildUpdateSql(*o, *w),
              "update AP_VOUCHERS    set INCLUDE_IN_1099 = 'y',STAMP = current_timestamp,TOTAL_PAYMENTS = 5,"
              "CHECK_TYPE = 'e'  where  VOUCHER_ID = 7");
}

// Image dates are written with a time part, unlike the plain dates of the voucher, but that time
// is midnight whatever was set.
TEST_F(ApFamilies, ImagesWriteTheirDayAtMidnightAndLongCaptionsWhole)
{
    KYDao::TStorage& storage = s;
    TApVendorImages working, original;
    TApVendorImagesMutator images(storage, working, original);
    TCustomApVendorImage* i = working.AddModel();
    i->SetVendorImageId(3);
    i->SetVendorId(9);
    // Replaces the connection's user name, which would otherwise stand in the expected text.
    i->SetLastedituser("CLERK");
    // The date was not set, so it goes out as day 0, which is 1899-12-30.
    EXPECT_EQ(images.BuildInsertSql(*i),
              "insert into AP_VENDOR_IMAGES     (VENDOR_IMAGE_ID,VENDOR_ID,IMAGETITLE,IMAGECAPTION,LASTEDITDATE,"
              "LASTEDITUSER,ISSECUREYN,IMAGEFILENAME)values (3,9,'','','1899-12-30 00:00:00','CLERK','n','n/a')");
    // Day 46000 at 18:00; the statement must show 2025-12-09 with the time at 00:00:00.
    i->SetLasteditdate(46000.75);
    // 4000 letters followed by 's. The caption is not cut, and the quote is the only character
    // that changes on its way into the statement, where it is doubled.
    const std::string caption = std::string(4000, 'c') + "'s";
    i->SetImagecaption(caption);
    const std::string insert = images.BuildInsertSql(*i);
    EXPECT_NE(insert.find("'" + std::string(4000, 'c') + "''s','2025-12-09 00:00:00'"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Against the suite database

class ApDb : public SuiteDbTest {
protected:
    // A stored bank with one account entry and a ledger transaction with one
    // entry of each kind, for the links of the vouchers.
    struct Ledger {
        int64_t bankEntry = 0;
        int64_t trxEntry = 0;
        int64_t encEntry = 0;
    };

    // Like the other helpers, it only adds a row to the storage's working collection; nothing
    // reaches the database before ApplyUpdates. The row keeps the key it was given when added, and
    // callers copy that key into the rows that refer to it.
    TCustomBbBankAccountEntry* AddBankEntry(int64_t bankId)
    {
        TCustomBbBankAccountEntry* e = s.BbBankAccountEntriesWorking().AddModel();
        e->SetBankId(bankId);
        e->SetBankAccountCode("OPERATING");
        e->SetEntryType("Check");
        return e;
    }
    // Uses the same cycle code, day and number as AddTrxTransaction, so an entry and a transaction
    // added with one `nbr` belong together. A change to these values has to be made in both
    // helpers.
    TCustomGlTrxEntry* AddTrxEntry(int nbr)
    {
        TCustomGlTrxEntry* g = s.GlTrxEntriesWorking().AddModel();
        g->SetTransactionCycleCode("AP");
        g->SetTransactionCycleMdate(46000);
        g->SetTransactionCycleNbr(nbr);
        g->SetFundCode("100");
        return g;
    }
    void AddTrxTransaction(int nbr)
    {
        TCustomGlTrxTransaction* t = s.GlTrxTransactionsWorking().AddModel();
        t->SetTransactionCycleCode("AP");
        t->SetTransactionCycleMdate(46000);
        t->SetTransactionCycleNbr(nbr);
    }
    // The name is stored unchanged in the upper-case column too, so callers pass names that are
    // already in capitals.
    TCustomApVendor* AddVendor(const std::string& name)
    {
        TCustomApVendor* v = s.ApVendorsWorking().AddModel();
        v->SetOrderName(name);
        v->SetOrderNameUpper(name);
        return v;
    }
    // Takes a stored or a provisional vendor key. The status is set to a value from its list,
    // because a new voucher starts with an empty one, which its check refuses.
    TCustomApVoucher* AddVoucher(int64_t vendorId, const std::string& invoice)
    {
        TCustomApVoucher* x = s.ApVouchersWorking().AddModel();
        x->SetVendorId(vendorId);
        x->SetInvoiceNbr(invoice);
        x->SetStatus("open");
        return x;
    }
    // `where` goes into the statement as it stands, so the caller writes the quotes around text
    // values and around reserved column names.
    int64_t Rows(const std::string& table, const std::string& where)
    {
        return Count("select count(*) from " + table + " where " + where);
    }
};

// Adds a vendor, a voucher and the rows that hang on them in one go, linked by the keys they were
// given when added, and applies them together. During the save generated keys take the place of
// the provisional ones and are passed on to the referring rows, so the rows in the database must
// agree on the generated keys.
TEST_F(ApDb, NewVendorVoucherAndTheirChildrenAreInsertedWithTheGeneratedKeys)
{
    // The bank is stored: the bank keys of vouchers and bank entries follow no cascade.
    TCustomBbBank* bank = s.BbBanksWorking().AddModel();
    bank->SetName("Payables Bank");
    s.ApplyUpdates();
    // Generator answers the value the generator stands at, which is the key of the row stored
    // last. It can be asked repeatedly without moving on, but has to be asked before another row
    // of that kind is saved.
    const std::string b = Key(Generator("bb_bank_ids"));
    // Recording starts after the bank is stored, so its insert plays no part in the order checks
    // at the end.
    RecordStatements();
    TCustomBbBankAccountEntry* bankEntry = AddBankEntry(Generator("bb_bank_ids"));
    AddTrxTransaction(501);
    TCustomGlTrxEntry* trxEntry = AddTrxEntry(501);
    TCustomGlEncEntry* encEntry = s.GlEncEntriesWorking().AddModel();
    encEntry->SetFundCode("100");

    TCustomApVendor* vendor = AddVendor("ACME");
    const int64_t provisionalVendor = vendor->VendorId();
    // Makes sure that the rows below are linked by a provisional key. With a real one the cascade
    // would not be put to the test.
    ASSERT_LT(provisionalVendor, 0);
    TCustomApVoucher* voucher = AddVoucher(vendor->VendorId(), "INV-1");
    voucher->SetBankId(Generator("bb_bank_ids"));
    TCustomApVendor1099* y = s.ApVendor1099sWorking().AddModel();
    y->SetVendorId(vendor->VendorId());
    y->SetVendor1099Year(2025);
    TCustomApVendor1099PartialYear* partial = s.ApVendor1099PartialYearsWorking().AddModel();
    partial->SetVendorId(vendor->VendorId());
    partial->SetVendor1099Year(2025);
    TCustomApVendorPayment* payment = s.ApVendorPaymentsWorking().AddModel();
    payment->SetVendorId(vendor->VendorId());
    payment->SetVendorYdate(46000);
    TCustomApVendorImage* vendorImage = s.ApVendorImagesWorking().AddModel();
    vendorImage->SetVendorId(vendor->VendorId());
    vendorImage->SetImagetitle("W-9");

    // The encumbrance, the check and the transaction entry each point two ways, to the new voucher
    // and to a new ledger or bank entry. Two separate cascades therefore have to reach the same
    // row before it is written.
    TCustomApVoucherCashEncumbrance* enc = s.ApVoucherCashEncumbrancesWorking().AddModel();
    enc->SetVoucherId(voucher->VoucherId());
    enc->SetEntryId(encEntry->EntryId());
    TCustomApVoucherCheck* check = s.ApVoucherChecksWorking().AddModel();
    check->SetVoucherId(voucher->VoucherId());
    check->SetBankAccountEntryId(bankEntry->BankAccountEntryId());
    check->SetAmountPaid(qor::Money::fromUnits(40));
    TCustomApVoucherTransaction* trx = s.ApVoucherTransactionsWorking().AddModel();
    trx->SetVoucherId(voucher->VoucherId());
    trx->SetTransactionCycleCode("AP");
    // The number 501 is the one given to the ledger transaction above.
    trx->SetTransactionCycleNbr(501);
    TCustomApVoucherTransactionEntry* trxLink = s.ApVoucherTransactionEntriesWorking().AddModel();
    trxLink->SetVoucherId(voucher->VoucherId());
    trxLink->SetEntryId(trxEntry->EntryId());
    TCustomPoOrderVoucher* order = s.PoOrderVoucherWorking().AddModel();
    // The order is just a number here; the test adds no purchase order 77.
    order->SetOrderId(77);
    order->SetVoucherId(voucher->VoucherId());
    TCustomApVoucherImage* voucherImage = s.ApVoucherImagesWorking().AddModel();
    voucherImage->SetVoucherId(voucher->VoucherId());
    voucherImage->SetImagetitle("Invoice scan");
    s.ApplyUpdates();

    // The generators now stand at the keys of the one vendor and the one voucher added by this
    // test.
    const std::string v = Key(Generator("ap_vendor_ids"));
    const std::string x = Key(Generator("ap_voucher_ids"));
    EXPECT_EQ(Rows("AP_VENDORS", "VENDOR_ID = " + v + " and ORDER_NAME = 'ACME' and SOLE_PROPRIETOR_NAME = 'n/a'"), 1);
    EXPECT_EQ(Rows("AP_VOUCHERS", "VOUCHER_ID = " + x + " and VENDOR_ID = " + v +
                                      " and STAMP is not null and MODIFIEDBY = '" + s.ConnectedUser() +
                                      "' and BANK_ID = " + b),
              1);
    // A row that had kept its provisional vendor key would not match the condition, and its table
    // would count 0.
    for (const char* table :
         {"AP_VENDOR_1099S", "AP_VENDOR_1099_PARTIAL_YEARS", "AP_VENDOR_PAYMENTS", "AP_VENDOR_IMAGES"})
        EXPECT_EQ(Rows(table, "VENDOR_ID = " + v), 1) << table;
    for (const char* table : {"AP_VOUCHER_CASH_ENCUMBRANCES", "AP_VOUCHER_CHECKS", "AP_VOUCHER_TRANSACTIONS",
                              "AP_VOUCHER_TRANSACTION_ENTRIES", "PO_ORDER_VOUCHER", "AP_VOUCHER_IMAGES"})
        EXPECT_EQ(Rows(table, "VOUCHER_ID = " + x), 1) << table;
    // The ledger and bank-book cascades reach the links too.
    EXPECT_EQ(Rows("AP_VOUCHER_CASH_ENCUMBRANCES", "ENTRY_ID = " + Key(Generator("gl_enc_entry_ids")) +
                                                       " and REVERSAL_FOR = -1 and CASH_ENCUMBRANCE_ID = " +
                                                       Key(Generator("ap_voucher_cash_encumbrance_ids"))),
              1);
    EXPECT_EQ(Rows("AP_VOUCHER_CHECKS",
                   "BANK_ACCOUNT_ENTRY_ID = " + Key(Generator("bb_bank_account_entry_ids")) + " and AMOUNT_PAID = 40"),
              1);
    EXPECT_EQ(Rows("AP_VOUCHER_TRANSACTION_ENTRIES",
                   "ENTRY_ID = " + Key(Generator("gl_trx_entry_ids")) +
                       " and VOUCHER_TRANSACTION_ENTRY_ID = " + Key(Generator("ap_voucher_trx_entry_ids"))),
              1);
    EXPECT_EQ(
        Rows("AP_VOUCHER_TRANSACTIONS", "VOUCHER_TRANSACTION_ID = " + Key(Generator("ap_voucher_transaction_ids")) +
                                            " and STAMP is not null and TRANSACTION_CYCLE_NBR = 501"),
        1);
    // The image's date was left at its default, so day 0 at midnight is what the table must hold.
    EXPECT_EQ(Rows("AP_VENDOR_IMAGES", "VENDOR_IMAGE_ID = " + Key(Generator("ap_vendor_image_ids")) +
                                           " and LASTEDITDATE = '1899-12-30 00:00:00'"),
              1);
    EXPECT_EQ(Rows("AP_VOUCHER_IMAGES", "VOUCHER_IMAGE_ID = " + Key(Generator("ap_voucher_image_ids"))), 1);
    EXPECT_EQ(Rows("BB_BANKS", "BANK_ID = " + b), 1);

    // Parents before children: vendor, voucher, then the voucher's links.
    const int vendors = FirstStatement("insert into AP_VENDORS ");
    const int vouchers = FirstStatement("insert into AP_VOUCHERS ");
    ASSERT_GE(vendors, 0);
    EXPECT_LT(vendors, vouchers);
    EXPECT_LT(vouchers, FirstStatement("insert into AP_VOUCHER_CHECKS "));
    // A check also needs its bank entry in place, and an encumbrance its ledger entry, so the
    // order has to hold across the table groups as well.
    EXPECT_LT(FirstStatement("insert into BB_BANK_ACCOUNT_ENTRIES "), FirstStatement("insert into AP_VOUCHER_CHECKS "));
    EXPECT_LT(FirstStatement("insert into GL_ENC_ENTRIES "),
              FirstStatement("insert into AP_VOUCHER_CASH_ENCUMBRANCES "));
}

// Works in two halves. The first shows that new keys of a vendor and a bank are passed on to a
// template in memory; the second shows that a save writes the vendor but leaves out templates,
// their lines and the 1099 numbers.
TEST_F(ApDb, TemplatesFollowNewVendorsAndBanksButAreNeverWritten)
{
    TCustomBbBank* bank = s.BbBanksWorking().AddModel();
    bank->SetName("Template Bank");
    TCustomApVendor* vendor = AddVendor("TEMPLATE VENDOR");
    TCustomApVoucherTemplate* tpl = s.ApVoucherTemplatesWorking().AddModel();
    // Template keys are set by the caller, as a new template starts at 0.
    tpl->SetVoucherTemplateId(1);
    tpl->SetVendorId(vendor->VendorId());
    tpl->SetBankId(bank->BankId());
    TCustomApVoucherTranTemplate* line = s.ApVoucherTranTemplatesWorking().AddModel();
    line->SetVoucherTemplateTranId(1);
    line->SetVoucherTemplateId(1);
    TCustomAp1099Tin* tin = s.Ap1099TinsWorking().AddModel();
    tin->SetAp1099TinId(1);

    // Runs just the key step of the save for two tables. It swaps the provisional keys for
    // generated ones and passes them on, so the result can be looked at without applying anything.
    s.Mutator(kydao::tid::AP_VENDORS).PrepareUpdates();
    s.Mutator(kydao::tid::BB_BANKS).PrepareUpdates();
    EXPECT_GT(vendor->VendorId(), 0);
    // Together with the check for a positive key above, this proves that the template took over
    // the generated key and did not merely keep an equal provisional one.
    EXPECT_EQ(tpl->VendorId(), vendor->VendorId());
    EXPECT_GT(bank->BankId(), 0);
    EXPECT_EQ(tpl->BankId(), bank->BankId());
    // Gives up the prepared rows, so the second half does not save them along with its own.
    s.CancelUpdates();

    AddVendor("TEMPLATE VENDOR 2");
    TCustomApVoucherTemplate* unsaved = s.ApVoucherTemplatesWorking().AddModel();
    unsaved->SetVoucherTemplateId(2);
    s.Ap1099TinsWorking().AddModel()->SetAp1099TinId(2);
    s.ApplyUpdates();
    // Shows that the save did go through, so the zero counts below cannot come from an apply that
    // wrote nothing.
    EXPECT_EQ(Rows("AP_VENDORS", "ORDER_NAME = 'TEMPLATE VENDOR 2'"), 1);
    for (const char* table : {"AP_VOUCHER_TEMPLATES", "AP_VOUCHER_TRAN_TEMPLATES", "AP_1099_TINS"})
        EXPECT_EQ(Count(std::string("select count(*) from ") + table), 0) << table;
}

// Takes keys beyond 32 bits through the whole round: insert, read, update and delete. The base is
// 21474836480, and adding 1 and 2 keeps the vendor, voucher and bank keys apart, so a mix-up
// between the columns would be noticed.
TEST_F(ApDb, VendorsAndVouchersAreReadBySqlAtTheirFullSixtyFourBitKeys)
{
    const int64_t big = int64_t{5} << 32;
    TCustomApVendor* vendor = AddVendor("BIG KEY");
    // A key set by the caller replaces the provisional one and is stored as given; the reads below
    // find the row under exactly this value.
    vendor->SetVendorId(big);
    TCustomApVoucher* voucher = AddVoucher(big, "INV-BIG");
    voucher->SetVoucherId(big + 1);
    voucher->SetBankId(big + 2);
    s.ApplyUpdates();

    {
        auto reader = TApVendorsEnumerator::OpenBySql(s, "from AP_VENDORS where ORDER_NAME = 'BIG KEY'");
        // The caller gives the text from `from` onwards and the enumerator puts its select list in
        // front. The list is limited to the table's own columns, so a join like the one below adds
        // no columns of the other table.
        EXPECT_EQ(reader->SqlText(), "       select AP_VENDORS.* \nfrom AP_VENDORS where ORDER_NAME = 'BIG KEY'");
        ASSERT_TRUE(reader->NextRow());
        EXPECT_EQ(reader->Current()->VendorId(), big);
        EXPECT_EQ(reader->Current()->SoleProprietorName(), "n/a");
        EXPECT_FALSE(reader->NextRow());
    }
    auto reader = TApVouchersEnumerator::OpenBySql(
        s,
        "from AP_VOUCHERS join AP_VENDORS on AP_VENDORS.VENDOR_ID = AP_VOUCHERS.VENDOR_ID where "
        "AP_VENDORS.ORDER_NAME = 'BIG KEY'");
    ASSERT_TRUE(reader->NextRow());
    TCustomApVoucher* read = reader->Current();
    EXPECT_EQ(read->VoucherId(), big + 1);
    EXPECT_EQ(read->VendorId(), big);
    EXPECT_EQ(read->BankId(), big + 2);
    EXPECT_EQ(read->InvoiceNbr(), "INV-BIG");
    // Reading a row also leaves its counterpart in the original collection under the same key. The
    // next save compares the working row with it.
    EXPECT_EQ(s.ApVouchersOriginal().FindByKey(big + 1)->VoucherId(), big + 1);
    EXPECT_FALSE(reader->NextRow());

    // A change of a column after the stamp, and a delete that takes the links along.
    read->SetTotalPayments(qor::Money::fromUnits(3));
    // A new image on a voucher that is already stored: it names the real key, so no cascade is
    // needed.
    TCustomApVoucherImage* image = s.ApVoucherImagesWorking().AddModel();
    image->SetVoucherId(big + 1);
    image->SetImagetitle("scan");
    RecordStatements();
    s.ApplyUpdates();
    EXPECT_NE(FirstStatement("update AP_VOUCHERS    set "), -1);
    EXPECT_EQ(Rows("AP_VOUCHERS", "VOUCHER_ID = " + Key(big + 1) + " and TOTAL_PAYMENTS = 3"), 1);

    auto again = TApVouchersEnumerator::OpenBySql(s, "from AP_VOUCHERS where VOUCHER_ID = " + Key(big + 1));
    ASSERT_TRUE(again->NextRow());
    // The row stays in the working collection after its reader is closed, which the next line
    // relies on.
    again.reset();
    // DeleteModel takes a position and not a key, hence the way through FindByKey and Index.
    s.ApVouchersWorking().DeleteModel(s.ApVouchersWorking().FindByKey(big + 1)->Index());
    s.ApplyUpdates();
    EXPECT_EQ(Rows("AP_VOUCHERS", "VOUCHER_ID = " + Key(big + 1)), 0);
    // The image was not deleted by the test itself; it went along with its voucher.
    EXPECT_EQ(Rows("AP_VOUCHER_IMAGES", "VOUCHER_ID = " + Key(big + 1)), 0);
}

// Sets two vendors against each other. GONE has a payment and a 1099 row, which are removed with
// it. KEEP has a voucher, which makes the delete fail and leaves the vendor in place.
TEST_F(ApDb, VendorWithVouchersIsNotDeletedButItsOwnRowsGoWithIt)
{
    TCustomApVendor* vendor = AddVendor("KEEP");
    AddVoucher(vendor->VendorId(), "INV-KEEP");
    TCustomApVendor* gone = AddVendor("GONE");
    TCustomApVendorPayment* payment = s.ApVendorPaymentsWorking().AddModel();
    payment->SetVendorId(gone->VendorId());
    payment->SetVendorYdate(46000);
    TCustomApVendor1099* y = s.ApVendor1099sWorking().AddModel();
    y->SetVendorId(gone->VendorId());
    y->SetVendor1099Year(2025);
    s.ApplyUpdates();

    // Sorted by name, GONE comes before KEEP, so the first row read is the vendor that will be
    // deleted.
    auto reader =
        TApVendorsEnumerator::OpenBySql(s, "from AP_VENDORS where ORDER_NAME in ('KEEP', 'GONE') order by ORDER_NAME");
    ASSERT_TRUE(reader->NextRow());
    const int64_t goneId = reader->Current()->VendorId();
    ASSERT_TRUE(reader->NextRow());
    const int64_t keepId = reader->Current()->VendorId();
    reader.reset();

    s.ApVendorsWorking().DeleteModel(s.ApVendorsWorking().FindByKey(goneId)->Index());
    s.ApplyUpdates();
    EXPECT_EQ(Rows("AP_VENDORS", "VENDOR_ID = " + Key(goneId)), 0);
    EXPECT_EQ(Rows("AP_VENDOR_PAYMENTS", "VENDOR_ID = " + Key(goneId)), 0);
    EXPECT_EQ(Rows("AP_VENDOR_1099S", "VENDOR_ID = " + Key(goneId)), 0);

    // Reads KEEP into the working collection as a stored row, so that the delete below is one the
    // database has to carry out.
    auto keep = TApVendorsEnumerator::OpenBySql(s, "from AP_VENDORS where VENDOR_ID = " + Key(keepId));
    ASSERT_TRUE(keep->NextRow());
    keep.reset();
    s.ApVendorsWorking().DeleteModel(s.ApVendorsWorking().FindByKey(keepId)->Index());
    // The voucher still refers to this vendor, so the delete is refused and the whole save throws.
    EXPECT_THROW(s.ApplyUpdates(), fb::Error);
    // Without this the refused delete would stay pending in the storage.
    s.CancelUpdates();
    EXPECT_EQ(Rows("AP_VENDORS", "VENDOR_ID = " + Key(keepId)), 1);
}

// Moves a stored check from one bank entry to a new one. The bank entry is half of the check's
// key, so the update has to find the row by the old pair while it sets a key that is generated
// only during the same save.
TEST_F(ApDb, StoredCheckPointedAtANewBankEntryIsUpdatedByItsOldKeyPair)
{
    TCustomBbBank* bank = s.BbBanksWorking().AddModel();
    bank->SetName("Check Bank");
    s.ApplyUpdates();
    const int64_t bankId = Generator("bb_bank_ids");
    TCustomBbBankAccountEntry* entry = AddBankEntry(bankId);
    TCustomApVendor* vendor = AddVendor("CHECKS");
    TCustomApVoucher* voucher = AddVoucher(vendor->VendorId(), "INV-CHK");
    TCustomApVoucherCheck* check = s.ApVoucherChecksWorking().AddModel();
    check->SetVoucherId(voucher->VoucherId());
    check->SetBankAccountEntryId(entry->BankAccountEntryId());
    s.ApplyUpdates();
    // Read straight after the save, while the generators still stand at the rows just stored. The
    // replacement entry moves the bank entry generator on later, so the old key has to be kept
    // now.
    const int64_t oldEntry = Generator("bb_bank_account_entry_ids");
    const int64_t voucherId = Generator("ap_voucher_ids");

    // The check as read: a working row and its original twin.
    TCustomApVoucherCheck* w = s.ApVoucherChecksWorking().AddModel();
    w->SetVoucherId(voucherId);
    w->SetBankAccountEntryId(oldEntry);
    TCustomApVoucherCheck* o = s.ApVoucherChecksOriginal().AddModel();
    // Copied before the edit, so `o` keeps the old pair for the condition.
    o->CopyValues(*w);
    o->SetSyncKeyID(w->SyncKeyID());
    // Each row names the other by its item ID. This link makes the save treat `w` as a change to a
    // stored row; an original row without such a twin counts as deleted.
    w->SetTwinItemID(o->ItemID());
    o->SetTwinItemID(w->ItemID());
    TCustomBbBankAccountEntry* replacement = AddBankEntry(bankId);
    // The replacement is not stored yet, so this is the key it was given when added. The save
    // passes the generated one on to the check before the update is written.
    w->SetBankAccountEntryId(replacement->BankAccountEntryId());
    // A check entry names the stored voucher; the ledger and bank cascades reach it.
    AddTrxTransaction(601);
    TCustomGlTrxEntry* g = AddTrxEntry(601);
    TCustomApVoucherCheckEntry* ce = s.ApVoucherCheckEntriesWorking().AddModel();
    // Nothing is drawn for check entries, so the test picks a number of its own and finds the row
    // by it afterwards.
    ce->SetApVoucherCheckEntryId(90);
    ce->SetVoucherId(voucherId);
    ce->SetBankAccountEntryId(replacement->BankAccountEntryId());
    ce->SetEntryId(g->EntryId());
    RecordStatements();
    s.ApplyUpdates();

    // The generator now stands at the replacement's key, while `oldEntry` still holds the first
    // one's.
    const int64_t newEntry = Generator("bb_bank_account_entry_ids");
    EXPECT_NE(
        FirstStatement("update AP_VOUCHER_CHECKS    set BANK_ACCOUNT_ENTRY_ID = " + Key(newEntry) +
                       "  where  VOUCHER_ID = " + Key(voucherId) + " and BANK_ACCOUNT_ENTRY_ID = " + Key(oldEntry)),
        -1);
    EXPECT_EQ(
        Rows("AP_VOUCHER_CHECKS", "VOUCHER_ID = " + Key(voucherId) + " and BANK_ACCOUNT_ENTRY_ID = " + Key(newEntry)),
        1);
    EXPECT_EQ(
        Rows("AP_VOUCHER_CHECK_ENTRIES", "AP_VOUCHER_CHECK_ENTRY_ID = 90 and BANK_ACCOUNT_ENTRY_ID = " + Key(newEntry) +
                                             " and ENTRY_ID = " + Key(Generator("gl_trx_entry_ids"))),
        1);
    // The new bank entry has to be in its table before a check can point to it.
    EXPECT_LT(FirstStatement("insert into BB_BANK_ACCOUNT_ENTRIES "), FirstStatement("update AP_VOUCHER_CHECKS "));
}

// Renames a category and a review code that are in use. The code tables change, while the vendor
// and the voucher keep the old texts: the rename is not passed on to them, and the database
// accepts a vendor whose category no longer exists.
TEST_F(ApDb, RenamedCategoryAndReviewCodeLeaveTheirVendorsAndVouchersAlone)
{
    s.ApVendorCategoriesWorking().AddModel()->SetVendorCategoryCode("SUPPLIES");
    s.ApVoucherReviewCodesWorking().AddModel()->SetReviewCode("HOLD");
    TCustomApVendor* vendor = AddVendor("CATEGORY");
    vendor->SetVendorCategoryCode("SUPPLIES");
    AddVoucher(vendor->VendorId(), "INV-CAT")->SetReviewCode("HOLD");
    s.ApplyUpdates();

    // As read: working rows with their original twins.
    TCustomApVendorCategory* w = s.ApVendorCategoriesWorking().AddModel();
    w->SetVendorCategoryCode("SUPPLIES");
    TCustomApVendorCategory* o = s.ApVendorCategoriesOriginal().AddModel();
    // The copy is taken before the rename, so `o` still says SUPPLIES, the text by which the
    // update finds the stored row.
    o->CopyValues(*w);
    w->SetTwinItemID(o->ItemID());
    o->SetTwinItemID(w->ItemID());
    w->SetVendorCategoryCode("OFFICE");
    TCustomApVoucherReviewCode* rw = s.ApVoucherReviewCodesWorking().AddModel();
    rw->SetReviewCode("HOLD");
    TCustomApVoucherReviewCode* ro = s.ApVoucherReviewCodesOriginal().AddModel();
    ro->CopyValues(*rw);
    // Linked as twins like the category above, so the new code is written as an update and not as
    // a second row.
    rw->SetTwinItemID(ro->ItemID());
    ro->SetTwinItemID(rw->ItemID());
    rw->SetReviewCode("REVIEW");
    s.ApplyUpdates();
    EXPECT_EQ(Rows("AP_VENDOR_CATEGORIES", "VENDOR_CATEGORY_CODE = 'OFFICE'"), 1);
    // No row is left under the old code, so the rename changed the stored row and did not add one
    // beside it.
    EXPECT_EQ(Rows("AP_VENDOR_CATEGORIES", "VENDOR_CATEGORY_CODE = 'SUPPLIES'"), 0);
    EXPECT_EQ(Rows("AP_VENDORS", "ORDER_NAME = 'CATEGORY' and VENDOR_CATEGORY_CODE = 'SUPPLIES'"), 1);
    EXPECT_EQ(Rows("AP_VOUCHER_REVIEW_CODES", "REVIEW_CODE = 'REVIEW'"), 1);
    EXPECT_EQ(Rows("AP_VOUCHERS", "INVOICE_NBR = 'INV-CAT' and REVIEW_CODE = 'HOLD'"), 1);
}

// Shows a refused save and its repair. The first apply fails on the foreign key and leaves nothing
// behind in the database; the same rows are accepted as soon as the check entry names the
// voucher's real key.
TEST_F(ApDb, CheckEntryNamingANewVoucherIsRefused)
{
    // The bank and ledger entries the check entry names are stored, so only its
    // voucher key can be at fault: the voucher cascade does not reach it.
    AddBankEntry(0);
    AddTrxTransaction(611);
    AddTrxEntry(611);
    s.ApplyUpdates();
    // Real keys of the stored entries, read before anything else is added.
    const int64_t bankEntry = Generator("bb_bank_account_entry_ids");
    const int64_t ledgerEntry = Generator("gl_trx_entry_ids");

    TCustomApVendor* vendor = AddVendor("REFUSED");
    TCustomApVoucher* voucher = AddVoucher(vendor->VendorId(), "INV-REF");
    TCustomApVoucherCheckEntry* ce = s.ApVoucherCheckEntriesWorking().AddModel();
    ce->SetApVoucherCheckEntryId(91);
    // This is the provisional key. The vendor's key is passed on to the voucher, but the voucher's
    // is not passed on to this row.
    ce->SetVoucherId(voucher->VoucherId());
    ce->SetBankAccountEntryId(bankEntry);
    ce->SetEntryId(ledgerEntry);
    // The error is caught by hand because its text has to name the constraint. If nothing is
    // thrown, the message stays empty and the search below fails.
    std::string message;
    try {
        s.ApplyUpdates();
    } catch (const fb::Error& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("\"AP_VOUCHER_CHK_ENT_VOUCHER_FK\""), std::string::npos) << message;
    // After the failure the voucher already has its generated key, while the check entry still
    // holds the negative one. This is the mismatch that the foreign key refused.
    EXPECT_GT(voucher->VoucherId(), 0);
    EXPECT_LT(ce->VoucherId(), 0);
    // The vendor was part of the same save, so it must not have been stored on its own.
    EXPECT_EQ(Rows("AP_VENDORS", "ORDER_NAME = 'REFUSED'"), 0);
    // Named by its real key, the same voucher goes in with its check entry.
    ce->SetVoucherId(voucher->VoucherId());
    // There is no CancelUpdates in between: the rows are still pending, and the voucher goes in
    // under the key it drew in the first attempt.
    s.ApplyUpdates();
    EXPECT_EQ(Rows("AP_VOUCHER_CHECK_ENTRIES",
                   "AP_VOUCHER_CHECK_ENTRY_ID = 91 and VOUCHER_ID = " + Key(Generator("ap_voucher_ids")) +
                       " and BANK_ACCOUNT_ENTRY_ID = " + Key(bankEntry) + " and ENTRY_ID = " + Key(ledgerEntry)),
              1);
}

// Uses tables that are meant for one row but hold two, to show what the missing key leads to.
// Reading keeps one row in memory, and writing or deleting touches every stored row.
TEST_F(ApDb, SingleRowTablesAreReadFirstRowAndWrittenWithoutCondition)
{
    TCustomApOption* options = s.ApOptionsWorking().AddModel();
    options->SetAccountingBasis("A");
    TCustomApVendor1099PayerInfo* payer = s.ApVendor1099PayerInfosWorking().AddModel();
    payer->SetPayerName("CITY OF SALEM");
    s.ApplyUpdates();
    // A second row written behind the storage's back.
    db().db().execute("insert into AP_OPTIONS (USE_COMMON_CASH, ACCOUNTING_BASIS) values ('y', 'C')");
    // Both tables now hold two rows, so a statement without a condition shows itself in the counts
    // below.
    db().db().execute("insert into AP_VENDOR_1099_PAYER_INFOS (PAYER_NAME) values ('OTHER')");

    {
        // Steps through both rows; the line breaks and blanks of the statement are part of the
        // comparison.
        auto all = TApOptionsEnumerator::OpenAll(s);
        EXPECT_EQ(all->SqlText(), "select *\n  from AP_OPTIONS");
        int rows = 0;
        while (all->NextRow()) ++rows;
        EXPECT_EQ(rows, 2);
        // There is no key to pass, and the text has no condition; it differs from the one above
        // only in its blanks.
        auto byKey = TApOptionsEnumerator::OpenByKey(s);
        EXPECT_EQ(byKey->SqlText(), "       select *\n         from AP_OPTIONS");
    }
    // Two rows were read, yet each collection holds one, since without a key there is nothing to
    // tell a second row by.
    ASSERT_EQ(s.ApOptionsWorking().Count(), 1);
    ASSERT_EQ(s.ApOptionsOriginal().Count(), 1);
    TCustomApOption* read = s.ApOptionsWorking().FindByKey();
    ASSERT_NE(read, nullptr);
    read->SetMaxVoucherPerCheck(9);
    RecordStatements();
    s.ApplyUpdates();
    EXPECT_NE(FirstStatement("update AP_OPTIONS    set MAX_VOUCHER_PER_CHECK = 9 "), -1);
    // The single row in memory was written over both stored rows.
    EXPECT_EQ(Rows("AP_OPTIONS", "MAX_VOUCHER_PER_CHECK = 9"), 2);

    // The payer rows: written (and deleted) all at once.
    TCustomApVendor1099PayerInfo* w = s.ApVendor1099PayerInfosWorking().AddModel();
    TCustomApVendor1099PayerInfo* o = s.ApVendor1099PayerInfosOriginal().AddModel();
    w->SetPayerName("CITY OF SALEM");
    // The twins are built by hand as in the check test. The year is set after the copy, so it is
    // the one difference that gets written.
    o->CopyValues(*w);
    w->SetTwinItemID(o->ItemID());
    o->SetTwinItemID(w->ItemID());
    w->SetYearToProcess(2025);
    s.ApplyUpdates();
    EXPECT_EQ(Rows("AP_VENDOR_1099_PAYER_INFOS", "YEAR_TO_PROCESS = 2025"), 2);
    // An original row without a working twin stands for a deleted one. As its table has no key,
    // this one delete empties the table.
    TCustomApVendor1099PayerInfo* gone = s.ApVendor1099PayerInfosOriginal().AddModel();
    (void)gone;
    s.ApplyUpdates();
    EXPECT_EQ(Count("select count(*) from AP_VENDOR_1099_PAYER_INFOS"), 0);
}

// Stores settings under two offsets, then moves one row to a new offset and deletes the other in a
// single save, and at last tries to use an offset twice.
TEST_F(ApDb, DosPassThroughSettingsAreWrittenUnderTheirQuotedOffset)
{
    for (int offset : {7, 8}) {
        TCustomApDosPassthru* row = s.ApDosPassthruWorking().AddModel();
        row->SetOffset(offset);
        row->SetSetting("SETTING " + std::to_string(offset));
    }
    s.ApplyUpdates();
    EXPECT_EQ(Count("select count(*) from AP_DOS_PASSTHRU"), 2);

    // A changed offset is updated by the old one; a row without working twin is deleted.
    TCustomApDosPassthru* w = s.ApDosPassthruWorking().AddModel();
    TCustomApDosPassthru* o = s.ApDosPassthruOriginal().AddModel();
    o->SetOffset(7);
    o->SetSetting("SETTING 7");
    // Here the original is filled first and copied into the working row; the result is the same
    // pair of equal rows as in the tests above.
    w->CopyValues(*o);
    w->SetTwinItemID(o->ItemID());
    o->SetTwinItemID(w->ItemID());
    w->SetOffset(12);
    TCustomApDosPassthru* gone = s.ApDosPassthruOriginal().AddModel();
    gone->SetOffset(8);
    gone->SetSetting("SETTING 8");
    s.ApplyUpdates();
    EXPECT_EQ(Rows("AP_DOS_PASSTHRU", "\"OFFSET\" = 12 and SETTING = 'SETTING 7'"), 1);
    // Offset 7 has moved to 12 and offset 8 is gone, so one row is left.
    EXPECT_EQ(Count("select count(*) from AP_DOS_PASSTHRU"), 1);

    // A second row at the same offset breaks the key; the commit is refused whole.
    TCustomApDosPassthru* twice = s.ApDosPassthruWorking().AddModel();
    // Offset 12 is taken since the save above, so this insert has to fail.
    twice->SetOffset(12);
    twice->SetSetting("AGAIN");
    EXPECT_THROW(s.ApplyUpdates(), fb::Error);
    EXPECT_EQ(Rows("AP_DOS_PASSTHRU", "SETTING = 'AGAIN'"), 0);
}

// With the sync cache on, a row added to a separate list also appears in the storage's working
// collection. The two rows read the same values, so an edit in the list is seen by the storage,
// and a delete in the list takes the mirrored row away.
TEST_F(ApDb, SyncedVoucherListMirrorsIntoTheWorkingCollection)
{
    TApVouchers list;
    list.SetSyncCache(true);
    // Asking for the next key uses it up. If `before` is -1, the mirror draws -2 and the list's
    // own add -3, which both rows then show, and the call further down answers -4.
    const int32_t before = s.NextProvisionalApVouchersKey();
    TCustomApVoucher* voucher = list.AddModel();
    // The mirror drew the first key, the list's own add the second; both rows read it.
    EXPECT_EQ(voucher->VoucherId(), before - 2);
    // Stops the test before the mirrored row is read by position.
    ASSERT_EQ(s.ApVouchersWorking().Count(), 1);
    TCustomApVoucher* mirror = s.ApVouchersWorking().ModelAt(0);
    EXPECT_EQ(mirror->VoucherId(), before - 2);
    EXPECT_EQ(mirror->SyncKeyID(), voucher->SyncKeyID());
    EXPECT_EQ(s.NextProvisionalApVouchersKey(), before - 3);
    voucher->SetInvoiceNbr("SHARED");
    EXPECT_EQ(mirror->InvoiceNbr(), "SHARED");
    // Deletes in the list only; the empty working collection below shows that the mirror followed.
    list.DeleteModel(voucher->Index());
    EXPECT_EQ(s.ApVouchersWorking().Count(), 0);

    // Keyless options: the mirror copies no key.
    TApOptions options;
    options.SetSyncCache(true);
    TCustomApOption* option = options.AddModel();
    ASSERT_EQ(s.ApOptionsWorking().Count(), 1);
    option->SetAccountingBasis("C");
    // The basis was set on the list's row and is read here through the mirrored one, so the two
    // share their values even without a key.
    EXPECT_EQ(s.ApOptionsWorking().FindByKey()->AccountingBasis(), "C");
}

}  // namespace
