/*
 * Copies option rows of the metadata database into in-memory INI files and writes edited files
 * back. Each load runs a query limited to one suite and application code, and for user files one
 * user, and hands the rows to fillFrom, which replaces the file's contents. Each save loads the
 * whole table, deletes the file's own rows whose entries are gone, then updates or adds one row
 * per line and applies the changes in one call. Edits stay in memory until UpdateFile, and a
 * successful reload drops them.
 */
#include "QorMetadataINIFiles.h"

#include "FbError.h"
#include "QorExceptionReport.h"
#include "QorMetadataServices.h"
#include "QorText.h"
#include "VMDDao.h"

namespace {

// Fills the file from rows ordered by section and ident: one section per
// trimmed section name, one trimmed ident=value line per row. A row with a
// blank section has no section to go to and is left out.
template <class Rows>
void fillFrom(TQORMemIniFile& file, Rows& rows)
{
    file.Clear();
    std::string current;
    qor::StringList* lines = nullptr;
    for (int i = 0; i < rows.Count(); ++i) {
        auto* row = rows.ModelAt(i);
        const std::string section = qor::Trimmed(row->OptSection());
        if (section.empty()) continue;
        // Only neighbouring rows are compared, so the ORDER BY in the callers' queries is what
        // keeps a section from being appended twice: rows A/x, A/y, B/z append A once and B once.
        if (!lines || section != current) {
            current = section;
            lines = &file.AppendSection(section);
        }
        lines->add(qor::Trimmed(row->OptIdent()) + "=" + qor::Trimmed(row->OptValue()));
    }
}

}  // namespace

// --- Application files -------------------------------------------------------

void TCustomQorMetadataAppINIFile::ReloadSections()
{
    TQorINIOptionsService& service = Service();
    try {
        TMetadataStorageUse use(service);
        TAppOptions& rows = service.Storage().FetchAppOptionsBySql(
            " from APP_OPTIONS  where OPT_SUITE=" + MdSuiteCodeValueToSql(service.SuiteCode()) +
            " and OPT_APP=" + MdAppCodeValueToSql(AppCode()) + " order by OPT_SECTION, OPT_IDENT");
        // The file is cleared inside fillFrom, after the fetch, so a query that fails leaves the
        // sections loaded earlier in place.
        fillFrom(*this, rows);
    } catch (const fb::Error& e) {
        // The options stay as far as they were read; a server out of reach
        // is logged.
        if (e.sqlCode() == -902) WriteExceptionLog(e, "ServerName = " + service.ServerName());
    } catch (const std::exception& e) {
        throw qor::Exception(e.what());
    }
}

void TCustomQorMetadataAppINIFile::UpdateFile()
{
    TQorINIOptionsService& service = Service();
    TMetadataStorageUse use(service);
    VMDDao::TStorage& storage = service.Storage();
    TAppOptions& rows = storage.LoadAllAppOptions();
    const std::string suite = service.SuiteCode();
    const std::string app = AppCode();
    // The whole table is loaded, so rows of other suites and applications must be skipped. Going
    // from the last index down keeps the indexes still to come valid after a DeleteModel.
    for (int i = rows.Count() - 1; i >= 0; --i) {
        TCustomAppOption* row = rows.ModelAt(i);
        if (row->OptSuite() != suite || row->OptApp() != app) continue;
        // An entry missing from the memory file reads as the default "", which marks its row for
        // deletion.
        if (ReadString(row->OptSection(), row->OptIdent(), "").empty()) rows.DeleteModel(i);
    }
    for (const Section& section : Sections()) {
        for (int l = 0; l < section.lines.count(); ++l) {
            const std::string ident = section.lines.nameAt(l);
            TCustomAppOption* row = rows.FindByKey(suite, app, section.name, ident);
            // A new row needs its full key before the value; an existing row has only its value
            // replaced.
            if (!row) {
                row = rows.AddModel();
                row->SetOptSuite(suite);
                row->SetOptApp(app);
                row->SetOptSection(section.name);
                row->SetOptIdent(ident);
            }
            row->SetOptValue(section.lines.valueFromIndex(l));
        }
    }
    storage.ApplyOptionUpdates();
}

TQorMetadataAppINIFile::TQorMetadataAppINIFile(TQorINIOptionsService& service) : TCustomQorMetadataAppINIFile(service)
{
    // Called from this constructor because AppCode is pure virtual in the base and resolves to
    // this class's override only once this body runs.
    ReloadSections();
}

std::string TQorMetadataAppINIFile::AppCode() const
{
    return Service().AppCode;
}

TQorMetadataSuiteINIFile::TQorMetadataSuiteINIFile(TQorINIOptionsService& service)
    : TCustomQorMetadataAppINIFile(service)
{
    ReloadSections();
}

// --- User files ----------------------------------------------------------------

TQorMetadataUserINIFile::TQorMetadataUserINIFile(TQorINIOptionsService& service) : TQorMetadataINIFile(service)
{
    ReloadSections();
}

void TQorMetadataUserINIFile::AssignUserName(const std::string& name)
{
    // Entries not yet saved for the former user are lost on a change, since ReloadSections starts
    // by clearing. The name is set first because the query reads it.
    if (name == userName_) return;
    userName_ = name;
    ReloadSections();
}

void TQorMetadataUserINIFile::WriteString(std::string_view section, std::string_view ident, std::string_view value)
{
    // UpdateFile returns quietly without a user, so an entry accepted here would never be stored.
    if (userName_.empty()) throw qor::Exception("Cannot update user options with no username set");
    TQorMetadataINIFile::WriteString(section, ident, value);
}

void TQorMetadataUserINIFile::ReloadSections()
{
    // Cleared before the name check and the fetch, so neither a missing user nor a failed query
    // leaves another user's options behind. Database errors pass to the caller here.
    Clear();
    if (userName_.empty()) return;
    TQorINIOptionsService& service = Service();
    TMetadataStorageUse use(service);
    TUserOptions& rows = service.Storage().FetchUserOptionsBySql(
        " from USER_OPTIONS  where OPT_USER=" + MdUserNameValueToSql(userName_) +
        " and OPT_SUITE=" + MdSuiteCodeValueToSql(service.SuiteCode()) +
        " and OPT_APP=" + MdAppCodeValueToSql(service.AppCode) + " order by OPT_SECTION, OPT_IDENT");
    fillFrom(*this, rows);
}

void TQorMetadataUserINIFile::UpdateFile()
{
    if (userName_.empty()) return;  // nothing can have been written
    TQorINIOptionsService& service = Service();
    TMetadataStorageUse use(service);
    VMDDao::TStorage& storage = service.Storage();
    TUserOptions& rows = storage.LoadAllUserOptions();
    const std::string suite = service.SuiteCode();
    const std::string app = service.AppCode;
    for (int i = rows.Count() - 1; i >= 0; --i) {
        TCustomUserOption* row = rows.ModelAt(i);
        // The user is part of the key: without that test, saving one user's file would delete the
        // options of the others.
        if (row->OptSuite() != suite || row->OptApp() != app || row->OptUser() != userName_) continue;
        if (ReadString(row->OptSection(), row->OptIdent(), "").empty()) rows.DeleteModel(i);
    }
    for (const Section& section : Sections()) {
        for (int l = 0; l < section.lines.count(); ++l) {
            const std::string ident = section.lines.nameAt(l);
            TCustomUserOption* row = rows.FindByKey(suite, app, userName_, section.name, ident);
            if (!row) {
                row = rows.AddModel();
                row->SetOptSuite(suite);
                row->SetOptApp(app);
                row->SetOptUser(userName_);
                row->SetOptSection(section.name);
                row->SetOptIdent(ident);
            }
            row->SetOptValue(section.lines.valueFromIndex(l));
        }
    }
    storage.ApplyOptionUpdates();
}
