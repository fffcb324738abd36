#include "CRReceiptBusinessRules.h"

#include <climits>

#include "CRDepartmentBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptDetailsIO.h"
#include "CRReceiptLoadGLPreview.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"

const ModelClass TCRReceipt::Class{"TCRReceipt", &MakeModel<TCRReceipt>};

TCRReceipt::TCRReceipt() : previewBuilder_(std::make_unique<TCrReceiptLoadGLPreview>())
{
    ResetOwned();
}

TCRReceipt::~TCRReceipt()
{
    // The bank rows belong to the storage's heap; the lines to the receipt.
    banks_ = nullptr;
}

TCustomCrReceipt* TCRReceipt::FindReceipt(int32_t id)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (!storage.CollectionsOpen()) return nullptr;
    if (TCustomCrReceipt* receipt = storage.CrReceiptsWorking().FindByKey(id)) return receipt;
    if (id <= 0) return nullptr;
    return storage.FindCrReceipt(id);
}

TCRReceipt* TCRReceipt::FindCrReceipt(int32_t id)
{
    return dynamic_cast<TCRReceipt*>(FindReceipt(id));
}

TCRDepartment* TCRReceipt::Department() const
{
    return TCRDepartment::FindByKey(CrDeptId());
}

TCrReceiptStatusEnum TCRReceipt::CurrentStatus() const
{
    return TCrConvertEnum::ReceiptStatusFromKey(CrReceiptStatusCodeId());
}

void TCRReceipt::ChangeStatus(TCrReceiptStatusEnum status)
{
    SetCrReceiptStatusCodeId(TCrConvertEnum::ReceiptStatusKey(status));
}

TCrReceiptDetailEntries& TCRReceipt::CRReceiptDetails()
{
    if (!details_) {
        if (auto reader = TCrReceiptDetailReaderFactory::CreateReader(this)) reader->Execute(*this);
        if (!details_) ReplaceDetails(std::make_unique<TCrReceiptDetailEntries>(this));
        loadedDetails_ = std::make_unique<TCrReceiptDetailEntries>();
        loadedDetails_->Assign(*details_);
        BindLineEvents();
        details_->SetSyncCache(true);
    }
    return *details_;
}

TCrReceiptDetailEntries& TCRReceipt::ReplaceDetails(std::unique_ptr<TCrReceiptDetailEntries> lines)
{
    details_ = std::move(lines);
    return *details_;
}

TCrReceiptDetailEntries& TCRReceipt::LoadedDetails()
{
    CRReceiptDetails();
    return *loadedDetails_;
}

bool TCRReceipt::DetailsChanged()
{
    return !CRReceiptDetails().Equals(LoadedDetails());
}

qor::Money TCRReceipt::TotalDistribution()
{
    return CRReceiptDetails().TotalAmount();
}

void TCRReceipt::BindLineEvents()
{
    // A new line counts once and belongs to this receipt; the rules that
    // edit the receipt add the recalculation of its amounts.
    details_->OnNewItem = [this](TCustomModels&, TCustomModel* item) {
        auto* line = dynamic_cast<TCrReceiptDetailEntry*>(item);
        if (!line) return;
        line->SetQuantity(qor::Money::fromUnits(1));
        line->CrReceiptID = CrReceiptId();
    };
}

TCrReceiptBanks& TCRReceipt::CrReceiptBanks()
{
    if (!banks_)
        banks_ = KYDao::SuiteStorage().FetchCrReceiptBanksFirstPage(
            INT32_MAX, " Cr_Receipt_ID = " + std::to_string(CrReceiptId()), "");
    return *banks_;
}

qor::Money TCRReceipt::TotalForBankAccount(int64_t bankId, std::string_view bankAccountCode)
{
    qor::Money total;
    TCrReceiptBanks& banks = CrReceiptBanks();
    for (int i = 0; i < banks.Count(); ++i) {
        const TCustomCrReceiptBank* row = banks.ModelAt(i);
        if (row->BankId() == bankId && row->BankAccountCode() == bankAccountCode) total += row->DepositAmt();
    }
    return total;
}

TCrReceiptDetailDistEntries& TCRReceipt::GLPreview()
{
    if (!preview_) preview_ = std::make_unique<TCrReceiptDetailDistEntries>(this);
    previewBuilder_->Target = preview_.get();
    previewBuilder_->Source = &CRReceiptDetails();
    previewBuilder_->Rebuild();
    return *preview_;
}

void TCRReceipt::ReleaseBanks()
{
    if (banks_) KYDao::SuiteStorage().ReleaseHeapObject(banks_);
    banks_ = nullptr;
}

void TCRReceipt::ResetOwned()
{
    ReleaseBanks();
    previewBuilder_->Target = nullptr;
    previewBuilder_->Source = nullptr;
    preview_.reset();
    loadedDetails_.reset();
    details_.reset();
}

void RegisterCrReceiptClasses(KYDao::TStorage& storage)
{
    storage.SetCrReceiptsClass(TCRReceipt::Class);
    RegisterCrReceiptDetailClasses(storage);
}

void UnregisterCrReceiptClasses(KYDao::TStorage& storage)
{
    storage.SetCrReceiptsClass(TDefaultCrReceipt::Class);
    UnregisterCrReceiptDetailClasses(storage);
}
