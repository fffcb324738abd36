/*
 * Moves a cursor over the search's page and keeps the matching rules object beside it. Moves go
 * through MoveTo, which stores the index and lets RebuildRules drop the old rules, check the range
 * and make new ones. Questions from the rules travel through RelayQuestion to OnQuestion, and the
 * answer stays 0 without a handler.
 */
#include "QorViewService.h"

#include "QorBusinessRules.h"
#include "QorCustomModels.h"

TQORViewService::TQORViewService(TQORSearch* search) : search_(search) {}

TQORViewService::~TQORViewService()
{
    // Inside a destructor a virtual call stays in this class, so a descendant's override of
    // DropRules does not run here.
    DropRules();
}

std::unique_ptr<TQORCustomBusinessRules> TQORViewService::CreateRulesFor(TCustomModel* /*model*/)
{
    throw qor::EAbstractError("Abstract Error");
}

void TQORViewService::HookRules()
{
    if (!currentRules_) return;
    currentRules_->OnQuestion = [this](TQORCustomBusinessRules& sender, const std::string& text, TMsgDlgButtons buttons,
                                       int& answer) { RelayQuestion(&sender, text, answer, buttons); };
}

void TQORViewService::RebuildRules()
{
    DropRules();
    if (position_ >= 0 && position_ < PageCount()) {
        currentRules_ = CreateRulesFor(search_->Page()->ModelAt(position_));
        HookRules();
    } else {
        currentRules_.reset();
        // Stepping past the last row ends here: on a page of 3 rows, GoNext from 2 asks for 3, the
        // position becomes -1 and AtEnd turns true.
        position_ = -1;
    }
}

void TQORViewService::DropRules()
{
    currentRules_.reset();
    inserting_ = false;
}

void TQORViewService::MoveTo(int index)
{
    position_ = index;
    RebuildRules();
}

TCustomModel* TQORViewService::CurrentModel() const
{
    if (position_ < 0 || position_ >= PageCount()) return nullptr;
    return search_->Page()->ModelAt(position_);
}

int TQORViewService::PoseQuestion(const std::string& text, TMsgDlgButtons buttons)
{
    int answer = 0;
    if (OnQuestion) OnQuestion(this, text, buttons, answer);
    return answer;
}

void TQORViewService::RelayQuestion(const void* sender, const std::string& text, int& answer, TMsgDlgButtons buttons)
{
    answer = 0;
    if (OnQuestion) OnQuestion(sender, text, buttons, answer);
}

bool TQORViewService::Locate(const TCustomModel& model)
{
    for (int i = 0; i < PageCount(); ++i) {
        if (search_->Page()->ModelAt(i)->IsSameAs(model)) {
            MoveTo(i);
            return true;
        }
    }
    return false;
}

int TQORViewService::InsertNew()
{
    DropRules();
    currentRules_ = CreateRulesFor(nullptr);
    HookRules();
    inserting_ = true;
    // Rules that stand over no data object (editing rules a window makes
    // from the page's row itself) give the page a blank row to stand for it.
    TCustomModel* data = currentRules_ ? currentRules_->DataObject() : nullptr;
    // data comes from the rules made above, so its copy must join the page before MoveTo drops
    // those rules and makes new ones over the page's own row.
    const int index = data ? search_->AddCopy(*data) : search_->AddBlank();
    MoveTo(index);
    // MoveTo went through DropRules, which cleared the flag.
    inserting_ = true;
    return index;
}

void TQORViewService::ValidateCurrent()
{
    if (currentRules_) currentRules_->CheckAll();
}
