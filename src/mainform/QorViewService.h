#pragma once
// A cursor over the page of a search. It keeps one business-rules object for
// the model at the cursor (rebuilt at every move), makes rules for a new
// record and passes the rules' questions on to the window.
//
// The page belongs to the search (and the storage's model heap); the service
// owns only its current rules.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "QORSearch.h"
#include "QorDialogs.h"
#include "QorExceptions.h"

class TCustomModel;
class TQORCustomBusinessRules;

// Declared for the windows' services; the base never raises it.
class EQorViewServiceException : public qor::Exception {
public:
    using qor::Exception::Exception;
};

// sender (the service, or the rules that asked), text, buttons, answer.
using TQORViewQuestionEvent =
    std::function<void(const void* sender, const std::string& text, TMsgDlgButtons buttons, int& answer)>;

class TQORViewService {
public:
    explicit TQORViewService(TQORSearch* search);
    virtual ~TQORViewService();
    TQORViewService(const TQORViewService&) = delete;
    TQORViewService& operator=(const TQORViewService&) = delete;

    // The rules of the table over the model, or over a new data object when
    // the model is null. Abstract here (qor::EAbstractError).
    virtual std::unique_ptr<TQORCustomBusinessRules> CreateRulesFor(TCustomModel* model);
    virtual void RebuildRules();
    virtual void DropRules();
    // OnQuestion with the service as sender; 0 without a handler.
    virtual int PoseQuestion(const std::string& text, TMsgDlgButtons buttons);
    // The first page model equal to the given one becomes current.
    virtual bool Locate(const TCustomModel& model);
    // Rules over a new record whose copy joins the page (a blank row for
    // rules without a data object); its index.
    virtual int InsertNew();
    // The whole-object check of the current rules.
    virtual void ValidateCurrent();

    void GoFirst() { MoveTo(0); }
    void GoLast() { MoveTo(PageCount() - 1); }
    void GoNext() { MoveTo(position_ + 1); }
    void MoveTo(int index);
    bool AtEnd() const { return position_ > PageCount() - 1 || position_ == -1; }
    bool HasNoRules() const { return !currentRules_; }
    TQORCustomBusinessRules* CurrentRules() const { return currentRules_.get(); }
    TCustomModel* CurrentModel() const;
    void RelayQuestion(const void* sender, const std::string& text, int& answer, TMsgDlgButtons buttons);

    void AskFirstPage(std::string_view sortFields) { search_->FirstPageWhere(sortFields); }
    void AskLastPage(std::string_view sortFields) { search_->LastPageWhere(sortFields); }
    void AskNextPage(const TCustomModel& edge, std::string_view sortProperties, std::string_view sortFields)
    {
        search_->NextPageWhere(edge, sortProperties, sortFields);
    }
    void AskPriorPage(const TCustomModel& edge, std::string_view sortProperties, std::string_view sortFields)
    {
        search_->PriorPageWhere(edge, sortProperties, sortFields);
    }
    void AskKeyedPage(const TCustomModel& model, std::string_view sortProperties, std::string_view sortFields)
    {
        search_->KeyedPageWhere(model, sortProperties, sortFields);
    }
    void AskNextPageForKey(int32_t keyValue, const QVariant& sortValue, std::string_view sortFields,
                           std::string_view sortProperties)
    {
        search_->NextPageWhereForKey(keyValue, sortValue, sortFields, sortProperties);
    }

    TQORViewQuestionEvent OnQuestion;
    bool Inserting() const { return inserting_; }
    void SetInserting(bool value) { inserting_ = value; }
    // Set while a window walks the page from first to last to fill its
    // list, so that descendants can tell those moves from a record shown.
    bool Walking() const { return walking_; }
    void SetWalking(bool value) { walking_ = value; }
    int Position() const { return position_; }
    TQORSearch* Search() const { return search_; }
    int PageCount() const { return search_ ? search_->PageCount() : 0; }
    bool IsEmpty() const { return PageCount() == 0; }

private:
    // The rules' question event set to RelayQuestion.
    void HookRules();

    TQORSearch* search_;
    std::unique_ptr<TQORCustomBusinessRules> currentRules_;
    bool inserting_ = false;
    bool walking_ = false;
    int position_ = -1;
};
