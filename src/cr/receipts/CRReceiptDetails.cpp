/*
 * Keeps the lines of a receipt in memory and rebuilds a line's ledger distributions when its
 * transaction code, amount or quantity changes. Each of those setters ignores an unchanged value;
 * otherwise it stores the new one, announces it through Changed and then calls
 * RefreshDistributions. A line reaches its receipt through the collection that holds it, and that
 * receipt decides the department for code lookups and whether the line may be rebuilt. Assign
 * bypasses the setters and copies the distributions as they stand, which the merging of whole
 * lists relies on.
 */
#include "CRReceiptDetails.h"

#include <QByteArray>
#include <QVariant>
#include <cmath>

#include "CRReceiptBusinessRules.h"
#include "CRReceiptLoadGLPreview.h"
#include "CRTransactionCodes.h"
#include "KYDao_Models.h"
#include "KysRounding.h"
#include "MoneyProduct.h"
#include "QorConversions.h"
#include "QorExceptions.h"
#include "QorStrUtils.h"
#include "QorText.h"

const ModelClass TCrReceiptDetailEntry::Class{"TCrReceiptDetailEntry", &MakeModel<TCrReceiptDetailEntry>};

namespace {

// The part of a grid column's name after its last "_", in lower case.
std::string receiptLineColumnField(std::string_view columnName)
{
    // "grid_line_Amount" gives "amount". A name without an underscore is used whole, and one that
    // ends in an underscore gives empty text, which matches no field.
    const size_t underscore = columnName.rfind('_');
    if (underscore != std::string_view::npos) columnName.remove_prefix(underscore + 1);
    return qor::LowerAscii(std::string(columnName));
}

// An amount typed into a line, refused beyond the largest a line holds.
qor::Money receiptLineTypedAmount(double typed)
{
    const double largest = kCrLargestLineAmount.toDouble();
    // The test for a finite number is needed because NaN compares false with both limits and would
    // slip through. The limits are tested on the double, before the conversion to Money.
    if (!std::isfinite(typed) || typed > largest || typed < -largest)
        throw qor::Exception(FormatWinMessage(kCrLineAmountTooLarge, {CurrToDisplay(kCrLargestLineAmount)}));
    return qor::Money::fromDouble(typed);
}

}  // namespace

qor::Money CrLineAmountAtRate(qor::Money rate, qor::Money quantity)
{
    // Rounding happens once, on the product: 0.333 times 10 gives 3.33, while rounding the rate
    // first would give 3.30.
    return TKysRounding::RoundMoneyToCents(qor::MoneyProduct(rate, quantity));
}

// --- One line -----------------------------------------------------------------------------

TCRReceipt* TCrReceiptDetailEntry::OwnerReceipt() const
{
    // Null for a line in no collection or in one of another kind, so the callers below each decide
    // what a missing receipt means.
    const auto* lines = dynamic_cast<const TCrReceiptDetailEntries*>(Collection());
    return lines ? lines->Receipt : nullptr;
}

bool TCrReceiptDetailEntry::LineDataInitialized() const
{
    const TCRReceipt* receipt = OwnerReceipt();
    // A line without a receipt counts as initialized here but as read-only in LineReadOnly. Since
    // RefreshDistributions asks both, such a line is never rebuilt.
    return !receipt || receipt->IsDataInitialized;
}

bool TCrReceiptDetailEntry::LineReadOnly() const
{
    const TCRReceipt* receipt = OwnerReceipt();
    return !receipt || receipt->IsModelReadOnly();
}

TCRTransactionCode* TCrReceiptDetailEntry::CodeInOwnerDepartment() const
{
    const TCRReceipt* receipt = OwnerReceipt();
    // Without a receipt the lookup uses department 0. The result can be null, which each caller
    // tests.
    return TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(receipt ? receipt->CrDeptId() : 0, transactionCode_);
}

void TCrReceiptDetailEntry::Changed(const char* kind)
{
    // The kind is set before the notification so that whoever is notified can read what changed.
    ChangeKind = kind;
    NotifyChanged();
}

void TCrReceiptDetailEntry::SetTransactionCode(std::string_view code)
{
    // The comparison is exact, so "ab" after "AB" is a change, although FindLine treats the two as
    // the same code.
    if (code == transactionCode_) return;
    // Must be stored before the lookup, which reads this field.
    transactionCode_ = std::string(code);
    if (const TCRTransactionCode* found = CodeInOwnerDepartment())
        if (LineDataInitialized() && !LineReadOnly()) {
            Description = found->TransDescr();
            Crtransactioncodeid = found->CrTransactionCodeId();
        }
    // Those notified run before the rebuild, so they still see the distributions of the former
    // code.
    Changed(kCrLineTransactionCodeChanged);
    RefreshDistributions();
}

void TCrReceiptDetailEntry::SetAmount(qor::Money value)
{
    // On a returned receipt a positive amount is turned negative: 20 is stored as -20, while -20
    // stays as it is. The receipt is found by CrReceiptID and not through the collection, so that
    // id must be set before the amount.
    if (value > qor::Money()) {
        const auto* receipt = dynamic_cast<const TCRReceipt*>(TCRReceipt::FindReceipt(CrReceiptID));
        if (receipt && receipt->CurrentStatus() == TCrReceiptStatusEnum::esReturned) value = -value;
    }
    // Compared after the sign is settled, so entering 20 on a returned line that holds -20 changes
    // nothing.
    if (value == amount_) return;
    amount_ = value;
    Changed(kCrLineAmountChanged);
    RefreshDistributions();
}

void TCrReceiptDetailEntry::SetQuantity(qor::Money value)
{
    if (value == quantity_) return;
    quantity_ = value;
    Changed(kCrLineQtyChanged);
    RefreshDistributions();
}

TCrReceiptDetailDistEntries& TCrReceiptDetailEntry::CrReceiptDetailDistEntries()
{
    // Created on first use and owned by the line, which passes itself as the owner.
    if (!dists_) dists_ = std::make_unique<TCrReceiptDetailDistEntries>(this);
    return *dists_;
}

void TCrReceiptDetailEntry::Assign(TCustomModel& source)
{
    TCustomModel::Assign(source);
    auto* line = dynamic_cast<TCrReceiptDetailEntry*>(&source);
    // A line assigned to itself must stop here, because the copy of the distributions at the end
    // clears the target list first.
    if (!line || line == this) return;
    // Written directly and not through the setters, which could turn the sign, announce each field
    // and rebuild the distributions.
    amount_ = line->amount_;
    quantity_ = line->quantity_;
    CrReceiptID = line->CrReceiptID;
    Crtransactioncodeid = line->Crtransactioncodeid;
    Crreceiptdetailid = line->Crreceiptdetailid;
    Description = line->Description;
    Memo = line->Memo;
    transactionCode_ = line->transactionCode_;
    WindowWasUsed = line->WindowWasUsed;
    // Copied and not rebuilt, so distributions that differ from what the builder would produce
    // survive.
    CrReceiptDetailDistEntries().Assign(line->CrReceiptDetailDistEntries());
}

bool TCrReceiptDetailEntry::IsSameAs(const TCustomModel& other) const
{
    // The base check has to come first, because the cast takes it for granted that the other model
    // is a line.
    if (!TCustomModel::IsSameAs(other)) return false;
    const auto& line = static_cast<const TCrReceiptDetailEntry&>(other);
    // Ids, WindowWasUsed and the distributions are left out, so a saved line can equal a new one
    // with the same contents.
    return transactionCode_ == line.transactionCode_ && quantity_ == line.quantity_ && amount_ == line.amount_ &&
           Description == line.Description && Memo == line.Memo;
}

bool TCrReceiptDetailEntry::SameLine(const TCrReceiptDetailEntry& other) const
{
    // Compares the same values as IsSameAs except Description, so a line whose text alone was
    // edited still counts as the same.
    return TCustomModel::IsSameAs(other) && transactionCode_ == other.transactionCode_ && Memo == other.Memo &&
           quantity_ == other.quantity_ && amount_ == other.amount_;
}

bool TCrReceiptDetailEntry::Validate(qor::StringList& messages)
{
    qor::StringList columnMessages;
    // As with the distribution entries, the result speaks for the column checks alone; the four
    // messages below are found only in the list.
    const bool result = CheckFields(&columnMessages);
    for (int i = 0; i < columnMessages.count(); ++i) messages.add(columnMessages[i]);
    if (qor::TrimmedView(transactionCode_).empty())
        messages.add("Transaction Code may not be left blank.  Please enter a transaction code.");
    if (amount_.isZero()) messages.add("Amount may not be left as zero.  Please enter an amount.");
    if (quantity_.isZero()) messages.add("Quantity may not be left as zero.  Please enter a quantity.");
    if (qor::TrimmedView(Description).empty())
        messages.add("Description may not be left blank.  Please enter a description.");
    return result;
}

void TCrReceiptDetailEntry::Clear()
{
    // Direct writes again: emptying a line through its setters would announce every step and start
    // rebuilds.
    amount_ = qor::Money();
    quantity_ = qor::Money();
    CrReceiptID = 0;
    Crtransactioncodeid = 0;
    Crreceiptdetailid = 0;
    Description.clear();
    Memo.clear();
    transactionCode_.clear();
    WindowWasUsed = false;
}

bool TCrReceiptDetailEntry::ColumnAllowsFocus(std::string_view columnName) const
{
    const std::string field = receiptLineColumnField(columnName);
    const TCRTransactionCode* code = CodeInOwnerDepartment();
    // A code that is blank or unknown in the department locks no column.
    if (!code) return true;
    // Flat and window codes lock the amount, percent codes lock the quantity; the other columns
    // stay open.
    if (code->CalcTypeFlat() && field == "amount") return false;
    if (code->CalcTypePercent() && field == "quantity") return false;
    if (code->CalcTypeWindow() && field == "amount") return false;
    return true;
}

bool TCrReceiptDetailEntry::DisplayTransactionWindow(std::string_view columnName, std::string_view transactionCode,
                                                     int32_t deptId)
{
    // The column is tested first, so the code is looked up for the amount column alone. Code and
    // department come from the caller and not from the line's own fields. A window code is also
    // one for which ColumnAllowsFocus refuses this column.
    if (receiptLineColumnField(columnName) != "amount") return false;
    const TCRTransactionCode* code = TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(deptId, transactionCode);
    return code && code->CalcTypeWindow();
}

void TCrReceiptDetailEntry::RefreshDistributions()
{
    // WindowWasUsed keeps the existing distributions from being replaced, and RefreshEnabled lets
    // a caller hold back the rebuild while it sets several values.
    if (!LineDataInitialized() || LineReadOnly() || !RefreshEnabled || WindowWasUsed) return;
    TCrReceiptDetailDistEntries& dists = CrReceiptDetailDistEntries();
    // Emptied first so that parts made for the former values do not stay beside the new ones.
    dists.ClearModels();
    TCrReceiptLoadGLPreview builder;
    // The builder fills the line's own list through this pointer and reads the line passed to it.
    builder.Target = &dists;
    builder.BuildDistributions(*this);
}

void TCrReceiptDetailEntry::ResetDescription()
{
    if (transactionCode_.empty() || !LineDataInitialized() || OwnReadOnly()) return;
    // Replaces any edited text with the one from the code. The distributions are not rebuilt here,
    // unlike in SetTransactionCode.
    if (const TCRTransactionCode* code = CodeInOwnerDepartment()) Description = code->TransDescr();
    Changed(kCrLineTransactionCodeChanged);
}

const TPropertyTable& TCrReceiptDetailEntry::PublishedProperties() const
{
    static const TPropertyTable table = [] {
        using C = TCrReceiptDetailEntry;
        TPropertyTable t;
        // Takes a getter and a setter instead of a field, so a write through the table also
        // announces the change and rebuilds the distributions.
        auto money = [&t](const char* name, qor::Money (C::*get)() const, void (C::*set)(qor::Money)) {
            t.Add(MakeProp<C>(
                name, TTypeKind::tkFloat, "Currency", [get](const C& m) { return QVariant((m.*get)().toDouble()); },
                [set](C& m, const QVariant& v) { (m.*set)(qor::Money::fromDouble(v.toDouble())); }));
        };
        auto integer = [&t](const char* name, int32_t C::*field) {
            t.Add(MakeProp<C>(
                name, TTypeKind::tkInteger, "Integer",
                [field](const C& m) { return QVariant(static_cast<qlonglong>(m.*field)); },
                [field](C& m, const QVariant& v) { m.*field = static_cast<int32_t>(v.toLongLong()); }));
        };
        // A text of a stored column carries its width, so that a box or a
        // cell takes no more than the column holds.
        auto text = [&t](const char* name, std::string C::*field, const char* column = nullptr) {
            TPropInfo prop = MakeProp<C>(
                name, TTypeKind::tkLString, "string",
                [field](const C& m) { return QVariant(QByteArray::fromStdString(m.*field)); },
                [field](C& m, const QVariant& v) { m.*field = v.toByteArray().toStdString(); });
            // Memo passes no column, so no width is set for it here.
            if (column) {
                const kydao::TableInfo& table = kydao::info::table_CR_RECEIPT_DETAILS;
                prop.MaxLength = table.column(table.columnIndex(column)).width;
            }
            t.Add(std::move(prop));
        };
        // The amount as the clerk types it (the grid and the binding write
        // here); the program's own writers go through SetAmount.
        t.Add(MakeProp<C>(
            "Amount", TTypeKind::tkFloat, "Currency", [](const C& m) { return QVariant(m.Amount().toDouble()); },
            [](C& m, const QVariant& v) { m.SetAmount(receiptLineTypedAmount(v.toDouble())); }));
        money("Quantity", &C::Quantity, &C::SetQuantity);
        integer("CrReceiptID", &C::CrReceiptID);
        integer("Crtransactioncodeid", &C::Crtransactioncodeid);
        integer("Crreceiptdetailid", &C::Crreceiptdetailid);
        text("Description", &C::Description, "DESCRIPTION");
        t.Add(MakeProp<C>(
            "TransactionCode", TTypeKind::tkLString, "string",
            [](const C& m) { return QVariant(QByteArray::fromStdString(m.TransactionCode())); },
            [](C& m, const QVariant& v) { m.SetTransactionCode(v.toByteArray().toStdString()); }));
        text("Memo", &C::Memo);
        // Published as an enumeration, so ValueNames must stay in the order of the numbers: 0 is
        // False, 1 is True. The setter also asks toBool because the text "True" is 0 as a number
        // but true as a Boolean.
        TPropInfo window = MakeProp<C>(
            "WindowWasUsed", TTypeKind::tkEnumeration, "Boolean",
            [](const C& m) { return QVariant(static_cast<qlonglong>(m.WindowWasUsed ? 1 : 0)); },
            [](C& m, const QVariant& v) { m.WindowWasUsed = v.toLongLong() != 0 || v.toBool(); });
        window.ValueNames = {"False", "True"};
        t.Add(std::move(window));
        return t;
    }();
    return table;
}

// --- The lines of a receipt ---------------------------------------------------------------

TCrReceiptDetailEntry* TCrReceiptDetailEntries::ItemAt(int index) const
{
    return static_cast<TCrReceiptDetailEntry*>(ModelAt(index));
}

TCrReceiptDetailEntry* TCrReceiptDetailEntries::AddLine()
{
    return static_cast<TCrReceiptDetailEntry*>(AddModel());
}

bool TCrReceiptDetailEntries::Equals(const TCrReceiptDetailEntries& other) const
{
    return CrSameModelsInAnyOrder(*this, other);
}

TCrReceiptDetailEntry* TCrReceiptDetailEntries::FindLine(const TCrReceiptDetailEntry& line) const
{
    // Lines match by code alone and regardless of case, and the first one in the list wins.
    const std::string code = qor::UpperAscii(line.TransactionCode());
    for (int i = 0; i < Count(); ++i)
        if (qor::UpperAscii(ItemAt(i)->TransactionCode()) == code) return ItemAt(i);
    return nullptr;
}

void TCrReceiptDetailEntries::Merge(const TCrReceiptDetailEntries& source, int option)
{
    if (option < moOverwrite || option > moAppendAll) throw qor::EAssertionFailed("Unknown merge option");
    for (int i = 0; i < source.Count(); ++i) {
        TCrReceiptDetailEntry& line = *source.ItemAt(i);
        // With lines A and B here and b and C in the source, overwriting gives A, b, C: the second
        // line takes all values of the source line, its spelling of the code included. The other
        // options append both.
        TCrReceiptDetailEntry* same = option == moOverwrite ? FindLine(line) : nullptr;
        if (!same) same = AddLine();
        same->Assign(line);
    }
}

void TCrReceiptDetailEntries::RemoveZeroAmountLines()
{
    // From the end, so that a deletion does not shift lines still to be visited.
    for (int i = Count() - 1; i >= 0; --i)
        if (ItemAt(i)->Amount().isZero()) DeleteModel(i);
}

bool TCrReceiptDetailEntries::Validate(qor::StringList& messages)
{
    // Zero lines are gone before the checks, so the message about a zero amount appears only when
    // a line is validated by itself.
    RemoveZeroAmountLines();
    for (int i = 0; i < Count(); ++i) ItemAt(i)->Validate(messages);
    // Expects a list that is empty on entry, since earlier messages would also make this false.
    return messages.empty();
}

qor::Money TCrReceiptDetailEntries::TotalAmount() const
{
    // Starts at zero, which is the answer for no lines. Amounts keep their sign, so 50 and -20
    // give 30.
    qor::Money total;
    for (int i = 0; i < Count(); ++i) total += ItemAt(i)->Amount();
    return total;
}
