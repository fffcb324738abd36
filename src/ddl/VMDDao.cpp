/*
 * Keeps six metadata tables in memory as models and writes changes back with SQL built from static
 * table descriptions. TStorage holds an original and a working list per table: readers put new
 * rows in both, callers edit the working one, and the mutator compares the two to find inserts,
 * updates and deletes. Fetched result lists share their fields with the working models, so edits
 * through them are written too. The storage has to be open before rows are read or written.
 * ApplyUpdates empties the lists after the commit, so models and results obtained earlier must not
 * be used after it.
 */
#include "VMDDao.h"

#include <typeinfo>

#include "FbAttachment.h"
#include "QorAnsi.h"
#include "QorDateFormat.h"
#include "QorDebug.h"
#include "QorFormatSettings.h"
#include "QorStorableText.h"

namespace {

// Codes up to 32 count as blanks at both ends.
std::string_view trimControls(std::string_view s)
{
    // The unsigned casts matter: where char is signed, bytes from 128 up would be negative and
    // count as blanks. A text of blanks alone ends with b equal to e and gives an empty view.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

// A value shorter than the width comes back whole, and a width of npos sets no limit.
std::string cut(std::string_view value, size_t width)
{
    return std::string(value.substr(0, width));
}

// Doubles each single quote, so O'Neil becomes 'O''Neil'. Callers cut to the column width before
// quoting, because a cut afterwards could split a doubled quote or lose the closing one.
std::string sqlQuoted(std::string_view value)
{
    std::string out = "'";
    for (char c : value) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// Blank means that nothing is left once codes up to 32 are trimmed from both ends. The list is
// emptied first, even when the value passes, so a caller that gathers messages needs a separate
// list per check. With a null list just the answer is given.
bool notBlank(std::string_view value, const std::string& propertyName, qor::StringList* messages, TCustomModel* model)
{
    if (messages) messages->clear();
    const bool ok = !trimControls(value).empty();
    if (!ok && messages) messages->add(propertyName + " value required.", model);
    return ok;
}

// Looks at the first character alone and minds case: "yes" is cut to "y" and accepted, while "Y"
// and an empty value are refused.
bool inFlagList(const std::string& value, const std::string& propertyName, qor::StringList* messages,
                TCustomModel* model)
{
    const std::string v = cut(value, 1);
    if (messages) messages->clear();
    for (const char* allowed : {"n", "y"})
        if (v == allowed) return true;
    if (messages) messages->add("'" + v + "' is not in the list of allowed " + propertyName + " values.", model);
    return false;
}

// A statement writes the column's text: one the database cannot store is
// refused first, named by its property, as the suite's table layer does.
void mdCheckStorable(const TCustomMdModel& model, int column)
{
    const MdTable& t = model.Table();
    if (t.isStamp(column) || !qor::holdsAnsiMarker(model.Text(column))) return;
    qor::CheckStorableText(qor::PropertyCaption(t.columns[column].property), model.Text(column));
}

}  // namespace

// --- Domains ---------------------------------------------------------------

#define QOR_MD_NOT_BLANK(Name, Width)                                                                         \
    bool Validate##Name(const std::string& value, const std::string& propertyName, qor::StringList* messages, \
                        TCustomModel* model)                                                                  \
    {                                                                                                         \
        return notBlank(std::string_view(value).substr(0, Width), propertyName, messages, model);             \
    }                                                                                                         \
    std::string Name##ToSql(const std::string& value)                                                         \
    {                                                                                                         \
        return sqlQuoted(std::string_view(value).substr(0, Width));                                           \
    }

constexpr size_t Uncut = std::string_view::npos;
// Each use defines a check and an SQL function with the same width, so the check judges the very
// text that is written. With width 3, three blanks followed by "AB" count as blank, because the
// letters lie beyond the cut. The widths given as numbers here repeat those of the column tables
// below and have to stay in step with them.
QOR_MD_NOT_BLANK(MdSuiteCodeValue, 3)
QOR_MD_NOT_BLANK(MdAppCodeValue, 2)
QOR_MD_NOT_BLANK(MdUserNameValue, Uncut)
QOR_MD_NOT_BLANK(MdSectionNameValue, Uncut)
QOR_MD_NOT_BLANK(MdIdentNameValue, Uncut)
QOR_MD_NOT_BLANK(MdOptionTextValue, Uncut)
QOR_MD_NOT_BLANK(MdAliasNameValue, Uncut)
QOR_MD_NOT_BLANK(MdAliasPathValue, Uncut)
QOR_MD_NOT_BLANK(MdFolderPathValue, Uncut)
QOR_MD_NOT_BLANK(MdCommentValue, Uncut)
QOR_MD_NOT_BLANK(MdPathSeparatorValue, 1)
QOR_MD_NOT_BLANK(MdFolderSeparatorValue, 1)
QOR_MD_NOT_BLANK(MdPasswordValue, Uncut)
QOR_MD_NOT_BLANK(MdTagPropertyValue, Uncut)
#undef QOR_MD_NOT_BLANK

bool ValidateMdEolUsesCrValue(const std::string& value, const std::string& propertyName, qor::StringList* messages,
                              TCustomModel* model)
{
    return inFlagList(value, propertyName, messages, model);
}
std::string MdEolUsesCrValueToSql(const std::string& value)
{
    return sqlQuoted(cut(value, 1));
}
bool ValidateMdEolUsesLfValue(const std::string& value, const std::string& propertyName, qor::StringList* messages,
                              TCustomModel* model)
{
    return inFlagList(value, propertyName, messages, model);
}
std::string MdEolUsesLfValueToSql(const std::string& value)
{
    return sqlQuoted(cut(value, 1));
}

// Any stamp passes. The list is still emptied, as the other checks do, so no old message is left
// in it.
bool ValidateMdStampValue(qor::DateTime, const std::string&, qor::StringList* messages, TCustomModel*)
{
    if (messages) messages->clear();
    return true;
}

// Gives a quoted literal in whole seconds, such as '2024-03-05 14:07:09' when the time separator
// is ":". The milliseconds are decoded because decodeTime delivers them, but they are not written.
// The separator is read from the format settings on each call, so the literal follows a change
// there.
std::string MdStampValueToSql(qor::DateTime value)
{
    int y, mo, d, h, mi, s, ms;
    value.decodeDate(y, mo, d);
    value.decodeTime(h, mi, s, ms);
    const char sep = qor::formatSettings().timeSeparator;
    char buf[64];
    std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d %02d%c%02d%c%02d'", y, mo, d, h, sep, mi, sep, s);
    return buf;
}

// --- Tables ----------------------------------------------------------------

#define COL(name, prop, width, dom)                    \
    MdColumn                                           \
    {                                                  \
        name, prop, width, &Validate##dom, &dom##ToSql \
    }

// The key list holds indexes into the column list, and the piece at the same position is the SQL
// that goes before that column's value. Index 1 with " and OPT_APP = " thus leads to the value of
// OPT_APP. Models and SlotOf compare tables by address, so each table has to remain one static
// object handed out by reference; a copy would count as a different table.
const MdTable& AppOptionsTable()
{
    static const MdTable t{
        "APP_OPTIONS",
        {COL("OPT_SUITE", "OptSuite", 3, MdSuiteCodeValue), COL("OPT_APP", "OptApp", 2, MdAppCodeValue),
         COL("OPT_SECTION", "OptSection", 128, MdSectionNameValue), COL("OPT_IDENT", "OptIdent", 128, MdIdentNameValue),
         COL("OPT_VALUE", "OptValue", 128, MdOptionTextValue)},
        {0, 1, 2, 3},
        {" OPT_SUITE = ", " and OPT_APP = ", " and OPT_SECTION = ", " and OPT_IDENT = "}};
    return t;
}

// OPT_USER sits at index 2, so section, ident and value are one index higher than in APP_OPTIONS.
// A column number that is right for one of the two tables is wrong for the other.
const MdTable& UserOptionsTable()
{
    static const MdTable t{
        "USER_OPTIONS",
        {COL("OPT_SUITE", "OptSuite", 3, MdSuiteCodeValue), COL("OPT_APP", "OptApp", 2, MdAppCodeValue),
         COL("OPT_USER", "OptUser", 31, MdUserNameValue), COL("OPT_SECTION", "OptSection", 128, MdSectionNameValue),
         COL("OPT_IDENT", "OptIdent", 128, MdIdentNameValue), COL("OPT_VALUE", "OptValue", 128, MdOptionTextValue)},
        {0, 1, 2, 3, 4},
        {" OPT_SUITE = ", " and OPT_APP = ", " and OPT_USER = ", " and OPT_SECTION = ", " and OPT_IDENT = "}};
    return t;
}

// The key widths 3 and 30 are repeated in TDbAliasesEnumerator::OpenByKey, which cuts its
// arguments the same way. Change them together.
const MdTable& DbAliasesTable()
{
    static const MdTable t{
        "DB_ALIASES",
        {COL("ALIAS_SUITE", "AliasSuite", 3, MdSuiteCodeValue), COL("ALIAS_NAME", "AliasName", 30, MdAliasNameValue),
         COL("ALIAS_PATH", "AliasPath", 255, MdAliasPathValue)},
        {0, 1},
        {" ALIAS_SUITE = ", " and ALIAS_NAME = "}};
    return t;
}

// The stamp column has width 0 and null functions because its value is kept as a date and not as
// text, so code that walks the columns has to ask isStamp before it calls check or toSql. The
// closing 2 is the index of that column. The stamp has to stay last in the key: FindByKeyValues
// picks texts by key position, while its callers pass the text keys without a gap for the stamp.
const MdTable& DbArchivesTable()
{
    static const MdTable t{
        "DB_ARCHIVES",
        {COL("ALIAS_SUITE", "AliasSuite", 3, MdSuiteCodeValue), COL("ALIAS_NAME", "AliasName", 30, MdAliasNameValue),
         MdColumn{"ARCHIVE_STAMP", "ArchiveStamp", 0, nullptr, nullptr},
         COL("ARCHIVE_PATH", "ArchivePath", 255, MdFolderPathValue),
         COL("ARCHIVE_COMMENT", "ArchiveComment", 255, MdCommentValue)},
        {0, 1, 2},
        {" ALIAS_SUITE = ", " and ALIAS_NAME = ", " and ARCHIVE_STAMP = "},
        2};
    return t;
}

// The suite code is the whole key, so the lists hold one row of folders per suite.
const MdTable& DbFoldersTable()
{
    static const MdTable t{"DB_FOLDERS",
                           {COL("FOLDER_SUITE", "FolderSuite", 3, MdSuiteCodeValue),
                            COL("DEFAULT_ALIAS_FOLDER", "DefaultAliasFolder", 255, MdFolderPathValue),
                            COL("DEFAULT_ARCHIVES_FOLDER", "DefaultArchivesFolder", 255, MdFolderPathValue),
                            COL("UPDATES_FOLDER", "UpdatesFolder", 255, MdFolderPathValue),
                            COL("REPORTS_FOLDER", "ReportsFolder", 255, MdFolderPathValue)},
                           {0},
                           {" FOLDER_SUITE = "}};
    return t;
}

// The empty key marks a table treated as a single row. FindByKeyValues then answers the first
// model whatever it is asked for, and updates and deletes carry no where clause. If the database
// returned a second row, NextRow would take it for the first and not add it.
const MdTable& OsOptionsTable()
{
    static const MdTable t{
        "OS_OPTIONS",
        {COL("PATH_SEPARATOR", "PathSeparator", 1, MdPathSeparatorValue),
         COL("FOLDER_SEPARATOR", "FolderSeparator", 1, MdFolderSeparatorValue),
         COL("EOL_USES_CR", "EolUsesCr", 1, MdEolUsesCrValue), COL("EOL_USES_LF", "EolUsesLf", 1, MdEolUsesLfValue),
         COL("COMMON_DOCS_FOLDER", "CommonDocsFolder", 255, MdFolderPathValue),
         COL("COMMON_APPDATA_FOLDER", "CommonAppdataFolder", 255, MdFolderPathValue),
         COL("FIREBIRD_HOME_FOLDER", "FirebirdHomeFolder", 255, MdFolderPathValue),
         COL("FIREBIRD_SYSDBA_PASSWORD", "FirebirdSysdbaPassword", 8, MdPasswordValue),
         COL("TAG_PROPERTY", "TagProperty", 25, MdTagPropertyValue)},
        {},
        {}};
    return t;
}
#undef COL

// --- Field holder ----------------------------------------------------------

TMdModelState::TMdModelState(const MdTable& table) : table_(&table), texts_(table.columns.size()) {}

// Cuts to the column width but tells nobody about the change; the notice comes from
// TCustomMdModel::SetText.
void TMdModelState::SetText(int column, std::string_view value)
{
    texts_[column] = cut(value, static_cast<size_t>(table_->columns[column].width));
}

// A holder has one stamp, whatever the column index, so a table can have one stamp column at most.
bool TMdModelState::SameColumn(const TMdModelState& other, int column) const
{
    if (table_->isStamp(column)) return stamp_.days() == other.stamp_.days();
    return texts_[column] == other.texts_[column];
}

// --- Model -----------------------------------------------------------------

TCustomMdModel::TCustomMdModel(const MdTable& table) : table_(&table), state_(std::make_shared<TMdModelState>(table)) {}

TCustomDbArchive::TCustomDbArchive() : TCustomMdModel(DbArchivesTable())
{
    // The stamp is part of the key, so a new archive starts with the current time. For a row read
    // from the database NextRow replaces it.
    GetState()->SetStamp(qor::DateTime::now());
}

TCustomOsOption::TCustomOsOption() : TCustomMdModel(OsOptionsTable())
{
    // Column 8 is TAG_PROPERTY, whose check refuses a blank value, so a new row starts with one
    // that passes. The index has to follow if columns are added before it.
    GetState()->SetText(8, "tag");
}

// Each descriptor pairs a class name with the factory for its models. TStorage keeps pointers to
// them and hands them to the lists it makes.
const ModelClass TAppOption::Class{"TAppOption", &MakeModel<TAppOption>};
const ModelClass TUserOption::Class{"TUserOption", &MakeModel<TUserOption>};
const ModelClass TDbAliase::Class{"TDbAliase", &MakeModel<TDbAliase>};
const ModelClass TDbArchive::Class{"TDbArchive", &MakeModel<TDbArchive>};
const ModelClass TDbFolder::Class{"TDbFolder", &MakeModel<TDbFolder>};
const ModelClass TOsOption::Class{"TOsOption", &MakeModel<TOsOption>};

// Between models of the same table this shares the field holder and copies nothing: a later
// SetText on either model shows in both. Use CopyValues where the values have to be independent. A
// source of another table or kind goes to the base class.
void TCustomMdModel::Assign(TCustomModel& source)
{
    auto* other = dynamic_cast<TCustomMdModel*>(&source);
    if (other && other->table_ == table_) {
        state_ = other->GetState();
        DataLoaded();
        return;
    }
    TCustomModel::Assign(source);
}

// Copies column by column, so later edits of the source do not show here. NextRow depends on this
// for the original rows: if they shared their fields with the working rows, WriteUpdates would
// find no difference and write no update. A source of another table is ignored without an error.
void TCustomMdModel::CopyValues(TCustomModel& source)
{
    auto* other = dynamic_cast<TCustomMdModel*>(&source);
    if (!other || other->table_ != table_) return;
    for (int c = 0; c < static_cast<int>(table_->columns.size()); ++c) {
        if (table_->isStamp(c))
            SetStamp(other->Stamp());
        else
            SetText(c, other->Text(c));
    }
}

bool TCustomMdModel::IsSameAs(const TCustomModel& other) const
{
    // Both have to be of exactly the same class, which also makes the static_cast below valid.
    if (typeid(*this) != typeid(other)) return false;
    const auto& o = static_cast<const TCustomMdModel&>(other);
    for (int c = 0; c < static_cast<int>(table_->columns.size()); ++c)
        if (!SameColumn(o, c)) return false;
    return true;
}

bool TCustomMdModel::CheckFields(qor::StringList* messages)
{
    if (!messages) throw qor::Exception("CheckFields needs a message list");
    messages->clear();
    for (int c = 0; c < static_cast<int>(table_->columns.size()); ++c) {
        const MdColumn& col = table_->columns[c];
        // Each check empties the list it is given, so every column gets a list of its own. With
        // the caller's list passed straight in, just the messages of the last column would be
        // left.
        qor::StringList own;
        if (table_->isStamp(c))
            ValidateMdStampValue(Stamp(), col.property, &own, this);
        else
            col.check(Text(c), col.property, &own, this);
        for (int i = 0; i < own.count(); ++i) messages->add(own[i], own.objectAt(i));
    }
    return messages->empty();
}

const std::string& TCustomMdModel::Text(int column) const
{
    return state_->Text(column);
}

void TCustomMdModel::SetText(int column, std::string_view value)
{
    // The comparison comes after the cut, so a difference beyond the column width is no change:
    // with width 3, setting "ABCD" over "ABC" gives no notice. The holder may be shared; the new
    // value then shows in the other models as well, but NotifyChanged is called on this one alone.
    const std::string v = cut(value, static_cast<size_t>(table_->columns[column].width));
    if (GetState()->Text(column) == v) return;
    state_->SetText(column, v);
    NotifyChanged();
}

qor::DateTime TCustomMdModel::Stamp() const
{
    return state_->Stamp();
}

void TCustomMdModel::SetStamp(qor::DateTime value)
{
    if (GetState()->Stamp().days() == value.days()) return;
    state_->SetStamp(value);
    NotifyChanged();
}

std::string TCustomMdModel::ColumnSql(int column) const
{
    if (table_->isStamp(column)) return MdStampValueToSql(Stamp());
    return table_->columns[column].toSql(Text(column));
}

bool TCustomMdModel::SameColumn(const TCustomMdModel& other, int column) const
{
    return state_->SameColumn(*other.state_, column);
}

// The result refers to the member itself, so whoever wants to go on sharing the fields has to copy
// the pointer.
const MdStatePtr& TCustomMdModel::GetState()
{
    if (!state_) state_ = std::make_shared<TMdModelState>(*table_);
    return state_;
}

void TCustomMdModel::SetState(MdStatePtr state)
{
    // Column indexes mean something for one table alone, so a null holder or one made for another
    // table is refused before anything changes.
    if (!state || &state->Table() != table_) throw qor::EInvalidCast("Field holder of another table");
    state_ = std::move(state);
    DataLoaded();
}

// --- Lists -----------------------------------------------------------------

TCustomMdModels::TCustomMdModels(const MdTable& table, const ModelClass& itemClass, void* owner)
    : TCustomModels(itemClass, owner), table_(&table)
{
}

// Answers the first model whose key columns all match, or null. The given texts are cut to the
// column widths because the stored ones were cut in SetText; otherwise an overlong key would never
// match its own row. A missing text is compared as an empty one.
TCustomMdModel* TCustomMdModels::FindByKeyValues(const std::vector<std::string>& texts, qor::DateTime stamp) const
{
    if (table_->key.empty()) return Count() > 0 ? MdModelAt(0) : nullptr;
    for (int i = 0; i < Count(); ++i) {
        TCustomMdModel* m = MdModelAt(i);
        bool match = true;
        for (size_t k = 0; k < table_->key.size() && match; ++k) {
            const int c = table_->key[k];
            if (table_->isStamp(c))
                match = m->Stamp().days() == stamp.days();
            else
                match = m->Text(c) ==
                        cut(k < texts.size() ? texts[k] : std::string(), static_cast<size_t>(table_->columns[c].width));
        }
        if (match) return m;
    }
    return nullptr;
}

int TCustomMdModels::IndexOfModelKey(const TCustomMdModel& model) const
{
    TCustomMdModel* found = FindByModelKey(model);
    return found ? found->Index() : -1;
}

// The model may come from the other list of the pair: matching by key values is how a working row
// finds its original and the reverse.
TCustomMdModel* TCustomMdModels::FindByModelKey(const TCustomMdModel& model) const
{
    std::vector<std::string> texts;
    qor::DateTime stamp;
    for (int c : table_->key) {
        if (table_->isStamp(c))
            stamp = model.Stamp();
        else
            texts.push_back(model.Text(c));
    }
    return FindByKeyValues(texts, stamp);
}

// Without a match nothing happens. When a working row is removed this way its original stays, and
// that leftover is what makes WriteUpdates issue the delete.
void TDbAliases::DeleteByModelKey(const TCustomMdModel& model)
{
    const int index = IndexOfModelKey(model);
    if (index >= 0) DeleteModel(index);
}

namespace VMDDao {

// --- Readers ---------------------------------------------------------------

TMdModelsEnumerator::TMdModelsEnumerator(TStorage& storage, const MdTable& table, std::vector<std::string> lines)
    : storage_(storage), table_(table), lines_(std::move(lines))
{
    query_ = storage_.CreateQuery();
    // The query runs during construction, so SQL errors surface here, and a finished reader stands
    // on its first row or at the end.
    Reopen();
}

TMdModelsEnumerator::~TMdModelsEnumerator()
{
    if (query_) query_->close();
}

std::string TMdModelsEnumerator::SqlText() const
{
    std::string text;
    // The line break after each piece keeps the words of two pieces apart, even where neither has
    // a blank at the joint.
    for (const auto& line : lines_) text += line + "\r\n";
    return text;
}

void TMdModelsEnumerator::Reopen()
{
    query_->close();
    query_->prepare(SqlText());
    query_->open();
}

// Finds the row's model in the working list by key or adds one, then moves the query on. A row
// already in memory is not refreshed from the database, so unsaved edits survive a second read.
// The answer is false once the query is at its end, and current_ then still points to the last
// row's model.
bool TMdModelsEnumerator::NextRow()
{
    if (query_->eof()) return false;
    // This first cut at 255 is followed by one to the column's own width, in SetText for a new
    // model and in FindByKeyValues for the search.
    auto readText = [&](int c) { return cut(query_->field(table_.columns[c].name).asString(), 255); };
    std::vector<std::string> keyTexts;
    qor::DateTime keyStamp;
    for (int c : table_.key) {
        if (table_.isStamp(c))
            keyStamp = query_->field(table_.columns[c].name).asDateTime();
        else
            keyTexts.push_back(readText(c));
    }
    const TStorage::TableSlot slot = TStorage::SlotOf(table_);
    TCustomMdModels& working = storage_.Working(slot);
    current_ = working.FindByKeyValues(keyTexts, keyStamp);
    if (!current_) {
        current_ = working.AddModel();
        for (int c = 0; c < static_cast<int>(table_.columns.size()); ++c) {
            if (table_.isStamp(c))
                current_->SetStamp(query_->field(table_.columns[c].name).asDateTime());
            else
                current_->SetText(c, readText(c));
        }
        // Has to follow the setters, which can call NotifyChanged while the row is being filled.
        current_->DataLoaded();
        TCustomMdModels& original = storage_.Original(slot);
        // The original gets its own copy of the values and keeps the first one it got: if the
        // working row was removed and is read again, no second original is added.
        if (!original.FindByModelKey(*current_)) original.AddModel()->CopyValues(*current_);
    }
    query_->next();
    return true;
}

#define QOR_MD_READER_ALL(Plural, Table)                                                                       \
    std::unique_ptr<T##Plural##Enumerator> T##Plural##Enumerator::OpenAll(TStorage& storage)                   \
    {                                                                                                          \
        return std::make_unique<T##Plural##Enumerator>(storage,                                                \
                                                       std::vector<std::string>{"select *", "  from " Table}); \
    }
// The select list is fixed to the table's own columns, so the tail has to bring the from clause
// and name the table without an alias. Joins are possible there, since the other tables' columns
// are not selected. NextRow reads every column of the table by name, so none may be left out.
#define QOR_MD_READER_SQL(Plural, Table)                                                                              \
    std::unique_ptr<T##Plural##Enumerator> T##Plural##Enumerator::OpenBySql(TStorage& storage,                        \
                                                                            const std::string& tail)                  \
    {                                                                                                                 \
        return std::make_unique<T##Plural##Enumerator>(storage,                                                       \
                                                       std::vector<std::string>{"       select " Table ".* ", tail}); \
    }
QOR_MD_READER_ALL(AppOptions, "APP_OPTIONS")
QOR_MD_READER_SQL(AppOptions, "APP_OPTIONS")
QOR_MD_READER_ALL(UserOptions, "USER_OPTIONS")
QOR_MD_READER_SQL(UserOptions, "USER_OPTIONS")
QOR_MD_READER_ALL(DbFolders, "DB_FOLDERS")
QOR_MD_READER_ALL(DbArchives, "DB_ARCHIVES")
QOR_MD_READER_SQL(DbArchives, "DB_ARCHIVES")
QOR_MD_READER_SQL(DbFolders, "DB_FOLDERS")
#undef QOR_MD_READER_ALL
#undef QOR_MD_READER_SQL

std::unique_ptr<TDbAliasesEnumerator> TDbAliasesEnumerator::OpenAll(TStorage& storage)
{
    return std::make_unique<TDbAliasesEnumerator>(storage, std::vector<std::string>{"select *", "  from DB_ALIASES"});
}

std::unique_ptr<TDbAliasesEnumerator> TDbAliasesEnumerator::OpenByKey(TStorage& storage, const std::string& suite,
                                                                      const std::string& name)
{
    // The values are cut to the column widths, like the stored ones, and quoted by the same
    // functions that the writers use.
    return std::make_unique<TDbAliasesEnumerator>(
        storage, std::vector<std::string>{"       select *", "         from DB_ALIASES",
                                          " where ALIAS_SUITE = " + MdSuiteCodeValueToSql(cut(suite, 3)),
                                          "   and ALIAS_NAME = " + MdAliasNameValueToSql(cut(name, 30))});
}

std::unique_ptr<TOsOptionsEnumerator> TOsOptionsEnumerator::OpenByKey(TStorage& storage)
{
    // No where clause is needed, as the table has no key.
    return std::make_unique<TOsOptionsEnumerator>(
        storage, std::vector<std::string>{"       select *", "         from OS_OPTIONS"});
}

// --- Writers ---------------------------------------------------------------

TMdModelsMutator::TMdModelsMutator(TStorage& storage, TCustomMdModels& original, TCustomMdModels& working)
    : storage_(storage),
      original_(original),
      working_(working),
      statement_(std::make_unique<fb::Statement>(storage.Database(), &storage.DefaultTransaction()))
{
}

TMdModelsMutator::~TMdModelsMutator() = default;

// Compares the two lists by key. A changed key is no update: renaming alias A to B finds no
// original for B and inserts it, and the second loop then finds no working row for A and deletes
// that. Neither list is altered here; the storage empties them after the commit, so a failed run
// can be repeated.
void TMdModelsMutator::WriteUpdates()
{
    for (int i = 0; i < working_.Count(); ++i) {
        TCustomMdModel* model = working_.MdModelAt(i);
        TCustomMdModel* before = original_.FindByModelKey(*model);
        // A row without changes gives an empty update text, which RunStatement skips.
        RunStatement(before ? BuildUpdateSql(*before, *model) : BuildInsertSql(*model));
    }
    for (int i = 0; i < original_.Count(); ++i) {
        TCustomMdModel* model = original_.MdModelAt(i);
        if (!working_.FindByModelKey(*model)) RunStatement(BuildDeleteSql(*model));
    }
}

// Writes all columns in table order. One that was never set goes in as '' and not as null.
std::string TMdModelsMutator::BuildInsertSql(const TCustomMdModel& model) const
{
    const MdTable& t = original_.Table();
    std::string names, values;
    for (int c = 0; c < static_cast<int>(t.columns.size()); ++c) {
        if (c > 0) {
            names += ",";
            values += ",";
        }
        mdCheckStorable(model, c);
        names += t.columns[c].name;
        values += model.ColumnSql(c);
    }
    return std::string("insert into ") + t.name + " " + "    (" + names + ")" + "values (" + values + ")";
}

// For an alias this gives " ALIAS_SUITE = 'cr' and ALIAS_NAME = 'Main'". The blanks and the "and"
// come from the pieces, so a key column added to a table needs a piece of its own.
std::string TMdModelsMutator::KeyCondition(const TCustomMdModel& model) const
{
    const MdTable& t = original_.Table();
    std::string out;
    for (size_t k = 0; k < t.key.size(); ++k) out += t.keyPieces[k] + model.ColumnSql(t.key[k]);
    return out;
}

// Sets just the columns that differ: a change of OPT_VALUE from a to b gives "set OPT_VALUE = 'b'"
// and leaves the row's other columns as they are in the database. The where clause is built from
// the original row, whose values were the ones read. An empty result means that there is nothing
// to write.
std::string TMdModelsMutator::BuildUpdateSql(const TCustomMdModel& original, const TCustomMdModel& working) const
{
    const MdTable& t = original_.Table();
    std::string items;
    for (int c = 0; c < static_cast<int>(t.columns.size()); ++c) {
        if (original.SameColumn(working, c)) continue;
        mdCheckStorable(working, c);
        if (!items.empty()) items += ",";
        items += std::string(t.columns[c].name) + " = " + working.ColumnSql(c);
    }
    if (items.empty()) return {};
    std::string sql = std::string("update ") + t.name + " " + "   set " + items + " ";
    if (!t.key.empty()) sql += " where " + KeyCondition(original);
    return sql;
}

// Without a key the statement empties the whole table. For OS_OPTIONS that happens just when the
// working list is empty, because any working row matches an empty key.
std::string TMdModelsMutator::BuildDeleteSql(const TCustomMdModel& model) const
{
    const MdTable& t = original_.Table();
    std::string sql = std::string("delete ") + "  from " + t.name + " ";
    if (!t.key.empty()) sql += " where " + KeyCondition(model);
    return sql;
}

void TMdModelsMutator::RunStatement(const std::string& text)
{
    if (trimControls(text).empty()) return;
    // The OS options row carries the server administrator's password: such a
    // statement never reaches the trace with its text.
    const bool sensitive = fb::carriesPassword(text);
    // Traced before it runs, so a statement that fails shows in the trace as well.
    SendTrace(sensitive ? std::string(TQorIbxModelsStorage::HiddenTraceText) : text, 0);
    statement_->close();
    statement_->unprepare();
    try {
        // Set before prepare, so that the statement is already marked when it gets the text.
        statement_->setSensitive(sensitive);
        statement_->prepare(text + "\r\n");
        statement_->execute();
    } catch (...) {
        // One statement object serves all rows of the table, so it is closed and unprepared after
        // a failure too. The error then goes on to RunWriters, which rolls back.
        statement_->close();
        statement_->unprepare();
        throw;
    }
    statement_->close();
    statement_->unprepare();
}

// --- Storage ---------------------------------------------------------------

TStorage::TStorage()
    : connection_(std::make_unique<TQorIbxModelsStorage>()), classes_{&TAppOption::Class, &TDbAliase::Class,
                                                                      &TDbArchive::Class, &TDbFolder::Class,
                                                                      &TOsOption::Class,  &TUserOption::Class}
{
    // Writes are committed explicitly in RunWriters, so a transaction that is stopped
    // automatically is rolled back.
    connection_->SetAutoStopAction(TAutoStopAction::saRollback);
    connection_->SetTransactionIdleTimer(300000);
    // Statements that carry a password are hidden from the SQL trace.
    connection_->OnSqlTrace = [](const fb::TraceEvent& e) { SendTrace(e.text, 0); };
}

TStorage::~TStorage()
{
    // An exception that leaves a destructor ends the program, so a failure to close is traced
    // instead.
    try {
        Close();
    } catch (const std::exception& e) {
        TraceExceptionText(e);
    }
    connection_->SetTransactionIdleTimer(0);
}

bool TStorage::Active() const
{
    return connection_->Active();
}

void TStorage::SetActive(bool value)
{
    if (value == Active()) return;
    if (value)
        Open();
    else
        Close();
}

// Tables are told apart by address. Whatever is not one of the first five counts as USER_OPTIONS,
// so a new table needs a line of its own here.
TStorage::TableSlot TStorage::SlotOf(const MdTable& table)
{
    if (&table == &AppOptionsTable()) return tsAppOptions;
    if (&table == &DbAliasesTable()) return tsDbAliases;
    if (&table == &DbArchivesTable()) return tsDbArchives;
    if (&table == &DbFoldersTable()) return tsDbFolders;
    if (&table == &OsOptionsTable()) return tsOsOptions;
    return tsUserOptions;
}

void TStorage::Open()
{
    // Opening an open storage closes it first, and edits not yet applied are dropped with the
    // lists.
    if (Active()) Close();
    heap_.clear();
    connection_->Open();
    // Each list takes its descriptor from classes_[slot], so the order of classes_ in the
    // constructor has to follow the TableSlot values.
    auto make = [&](TableSlot slot) -> std::unique_ptr<TCustomMdModels> {
        switch (slot) {
            case tsAppOptions:
                return std::make_unique<TAppOptions>(*classes_[slot]);
            case tsDbAliases:
                return std::make_unique<TDbAliases>(*classes_[slot]);
            case tsDbArchives:
                return std::make_unique<TDbArchives>(*classes_[slot]);
            case tsDbFolders:
                return std::make_unique<TDbFolders>(*classes_[slot]);
            case tsOsOptions:
                return std::make_unique<TOsOptions>(*classes_[slot]);
            default:
                return std::make_unique<TUserOptions>(*classes_[slot]);
        }
    };
    for (int s = 0; s < tsCount; ++s) {
        const auto slot = static_cast<TableSlot>(s);
        original_[s] = make(slot);
        working_[s] = make(slot);
        // The writer keeps references to both lists, so they are made first, and neither may be
        // replaced without a new writer.
        writers_[s] = std::make_unique<TMdModelsMutator>(*this, *original_[s], *working_[s]);
    }
    open_ = true;
}

// No writer runs here, so edits that were not applied are lost.
void TStorage::Close()
{
    if (!Active()) return;
    try {
        // An error from the connection is traced and the clean-up goes on; otherwise the lists and
        // writers would stay behind with open_ still set.
        connection_->Close();
    } catch (const qor::Exception& e) {
        TraceExceptionText(e);
    }
    ResetModels();
    heap_.clear();
    for (int s = 0; s < tsCount; ++s) {
        // The writer goes before the lists it refers to.
        writers_[s].reset();
        working_[s].reset();
        original_[s].reset();
    }
    open_ = false;
}

void TStorage::RequireOpen() const
{
    // Tests open_ and not Active: Open sets it last, when all lists and writers exist, while the
    // connection is active earlier than that.
    if (!open_) throw qor::Exception("The metadata storage is not open");
}

TCustomMdModels& TStorage::Original(TableSlot slot)
{
    RequireOpen();
    return *original_[slot];
}

TCustomMdModels& TStorage::Working(TableSlot slot)
{
    RequireOpen();
    return *working_[slot];
}

TMdModelsMutator& TStorage::Writer(TableSlot slot)
{
    RequireOpen();
    return *writers_[slot];
}

// Clearing the heap destroys the lists that the Fetch functions returned, so references to them
// end here. The original and working lists are emptied but stay in place, because the writers
// refer to them.
void TStorage::ResetModels()
{
    heap_.clear();
    for (int s = 0; s < tsCount; ++s) {
        if (original_[s]) original_[s]->ClearModels();
        if (working_[s]) working_[s]->ClearModels();
    }
}

// Writes the given tables in one transaction, so they are committed or rolled back together. One
// that is already running is used as it is, and whatever was done in it before shares its fate.
// The lists are not touched, so after an error the edits are still there for another try.
void TStorage::RunWriters(std::initializer_list<TableSlot> order)
{
    RequireOpen();
    fb::Transaction& tx = DefaultTransaction();
    if (!tx.inTransaction()) tx.start();
    try {
        for (TableSlot slot : order) writers_[slot]->WriteUpdates();
        tx.commit();
    } catch (const std::exception&) {
        if (tx.inTransaction()) tx.rollback();
        throw;
    }
}

void TStorage::ApplyUpdates()
{
    // An archive row carries the suite and name of its alias, and the aliases are written first.
    RunWriters({tsDbAliases, tsDbArchives, tsDbFolders, tsOsOptions, tsAppOptions, tsUserOptions});
    // Reached after a successful commit alone. From here on rows are read afresh from the
    // database.
    ResetModels();
}

void TStorage::ApplyOptionUpdates()
{
    RunWriters({tsAppOptions, tsUserOptions});
    // The other four tables keep their unsaved edits. Option lists fetched earlier still hold
    // their fields but no longer share them with working rows, so later edits in them are not
    // written.
    for (TableSlot slot : {tsAppOptions, tsUserOptions}) {
        original_[slot]->ClearModels();
        working_[slot]->ClearModels();
    }
}

namespace {
// NextRow itself files the rows in the lists, so the loop needs no body. The LoadAll functions
// pass a temporary reader, which lives until the call is over and then closes its query.
void drain(TMdModelsEnumerator& reader)
{
    while (reader.NextRow()) {
    }
}
}  // namespace

TAppOptions& TStorage::LoadAllAppOptions()
{
    drain(*EnumerateAppOptionsAll());
    return AppOptions();
}

TDbAliases& TStorage::LoadAllDbAliases()
{
    drain(*EnumerateDbAliasesAll());
    return DbAliases();
}

TDbFolders& TStorage::LoadAllDbFolders()
{
    drain(*EnumerateDbFoldersAll());
    return DbFolders();
}

TUserOptions& TStorage::LoadAllUserOptions()
{
    drain(*EnumerateUserOptionsAll());
    return UserOptions();
}

// The storage owns the result; it lasts until the heap is cleared by ResetModels, ApplyUpdates,
// Close or Open. Each call adds another list.
TAppOptions& TStorage::FetchAppOptionsBySql(const std::string& tail)
{
    RequireOpen();
    // The result joins the heap before the query runs, so that it stays
    // there (empty) when the query fails.
    auto list = std::make_unique<TAppOptions>(*classes_[tsAppOptions], this);
    TAppOptions& result = *list;
    // Moving the pointer leaves the list itself where it is, so the reference taken above stays
    // valid.
    heap_.push_back(std::move(list));
    // Each result row takes over the field holder of the working model, so an edit through the
    // result changes the working row and is written with it. With a copy of the values the writers
    // would not see the edit.
    auto reader = EnumerateAppOptionsBySql(tail);
    while (reader->NextRow()) result.AddModel()->SetState(reader->Current()->GetState());
    return result;
}

// Works as FetchAppOptionsBySql does. Edits of archives are written by ApplyUpdates, as
// ApplyOptionUpdates leaves this table out.
TDbArchives& TStorage::FetchDbArchivesBySql(const std::string& tail)
{
    RequireOpen();
    auto list = std::make_unique<TDbArchives>(*classes_[tsDbArchives], this);
    TDbArchives& result = *list;
    heap_.push_back(std::move(list));
    auto reader = EnumerateDbArchivesBySql(tail);
    while (reader->NextRow()) result.AddModel()->SetState(reader->Current()->GetState());
    return result;
}

// Edits made through this result go out with either ApplyUpdates or ApplyOptionUpdates.
TUserOptions& TStorage::FetchUserOptionsBySql(const std::string& tail)
{
    RequireOpen();
    auto list = std::make_unique<TUserOptions>(*classes_[tsUserOptions], this);
    TUserOptions& result = *list;
    heap_.push_back(std::move(list));
    auto reader = EnumerateUserOptionsBySql(tail);
    while (reader->NextRow()) result.AddModel()->SetState(reader->Current()->GetState());
    return result;
}

// Asks the database, so an alias added in memory and not yet written is not found. The model
// belongs to the working list and not to the reader, so it outlives the query, and edits through
// it are written by the next ApplyUpdates.
TCustomDbAliase* TStorage::FindDbAliase(const std::string& suite, const std::string& name)
{
    auto reader = EnumerateDbAliasesByKey(suite, name);
    return reader->NextRow() ? ModelCast<TCustomDbAliase>(reader->Current()) : nullptr;
}

// Answers the working model of the single options row, or null when the table is empty.
TCustomOsOption* TStorage::FindOsOption()
{
    auto reader = EnumerateOsOptionsByKey();
    return reader->NextRow() ? ModelCast<TCustomOsOption>(reader->Current()) : nullptr;
}

}  // namespace VMDDao

// Built on the first call and shared by the whole program. Its destructor closes it at exit if it
// is still open, without writing pending edits.
VMDDao::TStorage& MetadataStorage()
{
    static VMDDao::TStorage storage;
    return storage;
}
