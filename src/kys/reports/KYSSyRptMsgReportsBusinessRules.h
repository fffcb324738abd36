#pragma once
// Report messages: texts attached to a template, one per message type, that
// print on that report. A header (SY_RPT_MSG_REPORTS) names its template by
// file name, relative to the reports root for a standard template ("standard/
// ...") and by full path for a custom one, per program; its messages live in
// SY_RPT_MSG_DETAILS. The runners find a template's header and turn its
// messages into the one-record table their messages pipeline prints.
#include <memory>
#include <optional>
#include <string>

#include "KYDao_Models.h"
#include "QorBusinessRules.h"
#include "QorExposePkInterface.h"
#include "QorReportData.h"

// The program's file name without folder and extension, upper-cased ("CR").
std::string ReportProgramCode();
// Puts another program code in place of the executable's (a suite program
// that prints another's reports, tests); nothing goes back to the
// executable's.
void SetReportProgramCode(std::optional<std::string> code);
// The folder custom templates live in, as the report dispatch computed it
// (CustomReportsFolder); the editor shows custom templates relative to it.
void SetReportMessagesCustomFolder(std::string folder);
const std::string& ReportMessagesCustomFolder();

class TSyRptMsgDetail : public TCustomSyRptMsgDetail, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return MessageId(); }
};

class TSyRptMsgReport : public TCustomSyRptMsgReport, public IQorExposePK {
public:
    static const ModelClass Class;
    TSyRptMsgReport();
    ~TSyRptMsgReport() override;
    int32_t PrimaryKeyValue() const override { return ReportId(); }

    // The template's caption cut before "&" when the file exists, else the
    // file name as stored.
    std::string ReportCaption() const;
    // The template's folder for the editor's tree: below "standard/" for a
    // standard template, "Custom." and the folder below the custom reports
    // folder for a custom one, each part by its display name.
    std::string DirectoryAlias() const;
    bool IsAStandardReport() const;
    bool DoesReportExist() const;
    // The header's messages in message-type order, read on first use; a
    // message added to them belongs to this header.
    TSyRptMsgDetails* SyRptMsgDetails();
    // Forgets the messages read (they are read again on next use).
    void ResetMessages();

    // The header of a template for this program: a header already held by
    // the storage when the program code is short enough to be stored, else
    // the one row the database holds for it; null for none or several.
    static TSyRptMsgReport* LocateByFileName(const std::string& fileName);

private:
    // The template file on disk (the reports root before a standard path).
    std::string fullPath() const;
    std::unique_ptr<TSyRptMsgDetails> details_;
};

class TKYSSyRptMsgReportsBusinessRules : public TQORBusinessRules {
public:
    explicit TKYSSyRptMsgReportsBusinessRules(TSyRptMsgReport* header = nullptr);

    TSyRptMsgReport* Header() const;
    // Accepts everything.
    void CheckAll() override {}
    // The header is stamped with this program's code.
    void SaveData() override;
    // Removes the header's row from the storage and applies at once.
    void DeleteData() override;

    // The table the messages pipeline prints: one memo field per message,
    // named by its type in type order, in one record, each text framed by
    // line breaks; without messages the field "NoMsgs" and no record.
    // Answers whether there are messages.
    bool MessagesForReport(qor::reports::TQorReportRowSet& messages);
};
