#pragma once
// Data access of the metadata database ":velnor_metadata.fdb" that every
// server of the suite carries: the six tables as models, their column
// domains (a check and an SQL literal writer each), the readers and writers
// with their statement texts, and the storage that holds the identity map
// and writes all buffered changes in one transaction.
//
// Unlike the suite tables, text columns here are plain fixed-width texts cut
// at their width, there are no null sentinels, no generators and no integer
// keys: rows are matched by their key columns, exactly and case-sensitively.
// Every table shares one generic field holder and model (columns described
// as data in a TMdTable); the named classes only add typed accessors.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "QorCustomModels.h"
#include "QorDateTime.h"
#include "QorIbxModels.h"
#include "StringList.h"

// --- Column domains ------------------------------------------------------
// Checks clear the message list (when given) and add "<Property> value
// required." (or the list message of the two flags) with the model as the
// line's object. Literal writers give a quoted text (apostrophes doubled),
// never null.
using MdCheck = bool (*)(const std::string& value, const std::string& propertyName, qor::StringList* messages,
                         TCustomModel* model);
using MdToSql = std::string (*)(const std::string& value);

#define QOR_MD_DOMAIN(Name)                                                                                   \
    bool Validate##Name(const std::string& value, const std::string& propertyName, qor::StringList* messages, \
                        TCustomModel* model);                                                                 \
    std::string Name##ToSql(const std::string& value);
QOR_MD_DOMAIN(MdSuiteCodeValue)
QOR_MD_DOMAIN(MdAppCodeValue)
QOR_MD_DOMAIN(MdUserNameValue)
QOR_MD_DOMAIN(MdSectionNameValue)
QOR_MD_DOMAIN(MdIdentNameValue)
QOR_MD_DOMAIN(MdOptionTextValue)
QOR_MD_DOMAIN(MdAliasNameValue)
QOR_MD_DOMAIN(MdAliasPathValue)
QOR_MD_DOMAIN(MdFolderPathValue)
QOR_MD_DOMAIN(MdCommentValue)
QOR_MD_DOMAIN(MdPathSeparatorValue)
QOR_MD_DOMAIN(MdFolderSeparatorValue)
QOR_MD_DOMAIN(MdEolUsesCrValue)
QOR_MD_DOMAIN(MdEolUsesLfValue)
QOR_MD_DOMAIN(MdPasswordValue)
QOR_MD_DOMAIN(MdTagPropertyValue)
#undef QOR_MD_DOMAIN
bool ValidateMdStampValue(qor::DateTime value, const std::string& propertyName, qor::StringList* messages,
                          TCustomModel* model);
// 'yyyy-mm-dd hh:mm:ss', seconds cut (not rounded), colons as the user's
// time separator.
std::string MdStampValueToSql(qor::DateTime value);

// --- Table descriptions --------------------------------------------------
struct MdColumn {
    const char* name;      // OPT_SUITE
    const char* property;  // OptSuite
    int width;             // 0: the date-and-time column
    MdCheck check;         // text columns
    MdToSql toSql;         // text columns
};

struct MdTable {
    const char* name;  // APP_OPTIONS
    std::vector<MdColumn> columns;
    std::vector<int> key;                // column indexes, in key order
    std::vector<const char*> keyPieces;  // " OPT_SUITE = ", " and OPT_APP = ", ...
    int stampColumn = -1;
    bool isStamp(int column) const { return column == stampColumn; }
};

const MdTable& AppOptionsTable();
const MdTable& UserOptionsTable();
const MdTable& DbAliasesTable();
const MdTable& DbArchivesTable();
const MdTable& DbFoldersTable();
const MdTable& OsOptionsTable();

// --- Field holder and model ----------------------------------------------
// One value per column: texts cut at their width, the stamp as a day count.
class TMdModelState : public TCustomModelState {
public:
    explicit TMdModelState(const MdTable& table);
    const MdTable& Table() const { return *table_; }
    const std::string& Text(int column) const { return texts_[column]; }
    void SetText(int column, std::string_view value);
    qor::DateTime Stamp() const { return stamp_; }
    void SetStamp(qor::DateTime value) { stamp_ = value; }
    bool SameColumn(const TMdModelState& other, int column) const;

private:
    const MdTable* table_;
    std::vector<std::string> texts_;
    qor::DateTime stamp_;
};
using MdStatePtr = std::shared_ptr<TMdModelState>;

// The model of one metadata row.
class TCustomMdModel : public TCustomModel {
public:
    explicit TCustomMdModel(const MdTable& table);
    const MdTable& Table() const { return *table_; }

    // Same table: shares the field holder, then DataLoaded.
    void Assign(TCustomModel& source) override;
    // Same table: every column through the setters, in column order.
    void CopyValues(TCustomModel& source) override;
    bool IsSameAs(const TCustomModel& other) const override;
    bool CheckFields(qor::StringList* messages) override;

    const std::string& Text(int column) const;
    // Cuts to the width; stores and notifies only when the value differs.
    void SetText(int column, std::string_view value);
    qor::DateTime Stamp() const;
    void SetStamp(qor::DateTime value);
    // The column's value as its domain writes it into SQL.
    std::string ColumnSql(int column) const;
    bool SameColumn(const TCustomMdModel& other, int column) const;

    const MdStatePtr& GetState();
    void SetState(MdStatePtr state);

private:
    const MdTable* table_;
    MdStatePtr state_;
};

// Typed list of a metadata table: lookups by the key columns.
class TCustomMdModels : public TCustomModels {
public:
    TCustomMdModels(const MdTable& table, const ModelClass& itemClass, void* owner = nullptr);
    const MdTable& Table() const { return *table_; }
    TCustomMdModel* AddModel() override { return ModelCast<TCustomMdModel>(TCustomModels::AddModel()); }
    TCustomMdModel* MdModelAt(int index) const { return ModelCast<TCustomMdModel>(ModelAt(index)); }
    // The first model whose key columns equal the values (texts cut to their
    // widths); the stamp of DB_ARCHIVES by exact equality. A table without a
    // key answers its first model.
    TCustomMdModel* FindByKeyValues(const std::vector<std::string>& texts, qor::DateTime stamp = {}) const;
    TCustomMdModel* FindByModelKey(const TCustomMdModel& model) const;
    int IndexOfModelKey(const TCustomMdModel& model) const;

private:
    const MdTable* table_;
};

// Named families: typed accessors over the generic model.
#define QOR_MD_TEXT(Prop, Index)       \
    const std::string& Prop() const    \
    {                                  \
        return Text(Index);            \
    }                                  \
    void Set##Prop(std::string_view v) \
    {                                  \
        SetText(Index, v);             \
    }

class TCustomAppOption : public TCustomMdModel {
public:
    TCustomAppOption() : TCustomMdModel(AppOptionsTable()) {}
    QOR_MD_TEXT(OptSuite, 0)
    QOR_MD_TEXT(OptApp, 1)
    QOR_MD_TEXT(OptSection, 2)
    QOR_MD_TEXT(OptIdent, 3)
    QOR_MD_TEXT(OptValue, 4)
};
class TCustomUserOption : public TCustomMdModel {
public:
    TCustomUserOption() : TCustomMdModel(UserOptionsTable()) {}
    QOR_MD_TEXT(OptSuite, 0)
    QOR_MD_TEXT(OptApp, 1)
    QOR_MD_TEXT(OptUser, 2)
    QOR_MD_TEXT(OptSection, 3)
    QOR_MD_TEXT(OptIdent, 4)
    QOR_MD_TEXT(OptValue, 5)
};
class TCustomDbAliase : public TCustomMdModel {
public:
    TCustomDbAliase() : TCustomMdModel(DbAliasesTable()) {}
    QOR_MD_TEXT(AliasSuite, 0)
    QOR_MD_TEXT(AliasName, 1)
    QOR_MD_TEXT(AliasPath, 2)
};
class TCustomDbArchive : public TCustomMdModel {
public:
    // ArchiveStamp starts at the local date and time of creation.
    TCustomDbArchive();
    QOR_MD_TEXT(AliasSuite, 0)
    QOR_MD_TEXT(AliasName, 1)
    qor::DateTime ArchiveStamp() const { return Stamp(); }
    void SetArchiveStamp(qor::DateTime v) { SetStamp(v); }
    QOR_MD_TEXT(ArchivePath, 3)
    QOR_MD_TEXT(ArchiveComment, 4)
};
class TCustomDbFolder : public TCustomMdModel {
public:
    TCustomDbFolder() : TCustomMdModel(DbFoldersTable()) {}
    QOR_MD_TEXT(FolderSuite, 0)
    QOR_MD_TEXT(DefaultAliasFolder, 1)
    QOR_MD_TEXT(DefaultArchivesFolder, 2)
    QOR_MD_TEXT(UpdatesFolder, 3)
    QOR_MD_TEXT(ReportsFolder, 4)
};
class TCustomOsOption : public TCustomMdModel {
public:
    // TagProperty starts as "tag".
    TCustomOsOption();
    QOR_MD_TEXT(PathSeparator, 0)
    QOR_MD_TEXT(FolderSeparator, 1)
    QOR_MD_TEXT(EolUsesCr, 2)
    QOR_MD_TEXT(EolUsesLf, 3)
    QOR_MD_TEXT(CommonDocsFolder, 4)
    QOR_MD_TEXT(CommonAppdataFolder, 5)
    QOR_MD_TEXT(FirebirdHomeFolder, 6)
    QOR_MD_TEXT(FirebirdSysdbaPassword, 7)
    QOR_MD_TEXT(TagProperty, 8)
};
#undef QOR_MD_TEXT

// A typed list over the generic one.
template <class Model>
class TMdModelsOf : public TCustomMdModels {
public:
    using TCustomMdModels::TCustomMdModels;
    Model* AddModel() override { return ModelCast<Model>(TCustomModels::AddModel()); }
    Model* ModelAt(int index) const { return ModelCast<Model>(TCustomModels::ModelAt(index)); }
    Model* FindByModelKey(const TCustomMdModel& model) const
    {
        return ModelCast<Model>(TCustomMdModels::FindByModelKey(model));
    }
};

// The concrete classes the storage makes for rows; they add nothing.
#define QOR_MD_CONCRETE(Stem)              \
    using I##Stem##State = TMdModelState;  \
    using T##Stem##State = TMdModelState;  \
    class T##Stem : public TCustom##Stem { \
    public:                                \
        static const ModelClass Class;     \
    };
QOR_MD_CONCRETE(AppOption)
QOR_MD_CONCRETE(UserOption)
QOR_MD_CONCRETE(DbAliase)
QOR_MD_CONCRETE(DbArchive)
QOR_MD_CONCRETE(DbFolder)
QOR_MD_CONCRETE(OsOption)
#undef QOR_MD_CONCRETE

class TAppOptions : public TMdModelsOf<TCustomAppOption> {
public:
    explicit TAppOptions(const ModelClass& itemClass = TAppOption::Class, void* owner = nullptr)
        : TMdModelsOf(AppOptionsTable(), itemClass, owner)
    {
    }
    TCustomAppOption* FindByKey(std::string_view suite, std::string_view app, std::string_view section,
                                std::string_view ident) const
    {
        return ModelCast<TCustomAppOption>(
            FindByKeyValues({std::string(suite), std::string(app), std::string(section), std::string(ident)}));
    }
};

class TUserOptions : public TMdModelsOf<TCustomUserOption> {
public:
    explicit TUserOptions(const ModelClass& itemClass = TUserOption::Class, void* owner = nullptr)
        : TMdModelsOf(UserOptionsTable(), itemClass, owner)
    {
    }
    TCustomUserOption* FindByKey(std::string_view suite, std::string_view app, std::string_view user,
                                 std::string_view section, std::string_view ident) const
    {
        return ModelCast<TCustomUserOption>(FindByKeyValues(
            {std::string(suite), std::string(app), std::string(user), std::string(section), std::string(ident)}));
    }
};

class TDbAliases : public TMdModelsOf<TCustomDbAliase> {
public:
    explicit TDbAliases(const ModelClass& itemClass = TDbAliase::Class, void* owner = nullptr)
        : TMdModelsOf(DbAliasesTable(), itemClass, owner)
    {
    }
    TCustomDbAliase* FindByKey(std::string_view suite, std::string_view name) const
    {
        return ModelCast<TCustomDbAliase>(FindByKeyValues({std::string(suite), std::string(name)}));
    }
    // Deletes (with the delete notification) the model with the same key.
    void DeleteByModelKey(const TCustomMdModel& model);
};

class TDbArchives : public TMdModelsOf<TCustomDbArchive> {
public:
    explicit TDbArchives(const ModelClass& itemClass = TDbArchive::Class, void* owner = nullptr)
        : TMdModelsOf(DbArchivesTable(), itemClass, owner)
    {
    }
    TCustomDbArchive* FindByKey(std::string_view suite, std::string_view name, qor::DateTime stamp) const
    {
        return ModelCast<TCustomDbArchive>(FindByKeyValues({std::string(suite), std::string(name)}, stamp));
    }
};

class TDbFolders : public TMdModelsOf<TCustomDbFolder> {
public:
    explicit TDbFolders(const ModelClass& itemClass = TDbFolder::Class, void* owner = nullptr)
        : TMdModelsOf(DbFoldersTable(), itemClass, owner)
    {
    }
    TCustomDbFolder* FindByKey(std::string_view suite) const
    {
        return ModelCast<TCustomDbFolder>(FindByKeyValues({std::string(suite)}));
    }
};

class TOsOptions : public TMdModelsOf<TCustomOsOption> {
public:
    explicit TOsOptions(const ModelClass& itemClass = TOsOption::Class, void* owner = nullptr)
        : TMdModelsOf(OsOptionsTable(), itemClass, owner)
    {
    }
    // No key: the first model, or none.
    TCustomOsOption* FindByKey() const { return ModelCast<TCustomOsOption>(FindByKeyValues({})); }
};

namespace VMDDao {

class TStorage;

// --- Readers -------------------------------------------------------------
// Runs one SELECT in the storage's default transaction and enters every row
// into the table's working collection (and a copy into the original
// collection). A row already in the working collection keeps its in-memory
// values.
class TMdModelsEnumerator : public TCustomModelEnumerator {
public:
    TMdModelsEnumerator(TStorage& storage, const MdTable& table, std::vector<std::string> lines);
    ~TMdModelsEnumerator() override;
    bool NextRow() override;
    void Reopen() override;
    TCustomMdModel* Current() const { return current_; }
    // The SQL lines, joined by line breaks.
    std::string SqlText() const;

private:
    TStorage& storage_;
    const MdTable& table_;
    std::vector<std::string> lines_;
    std::unique_ptr<TQorIbxQuery> query_;
    TCustomMdModel* current_ = nullptr;
};

#define QOR_MD_READER(Plural)                                                                                \
    class T##Plural##Enumerator : public TMdModelsEnumerator {                                               \
    public:                                                                                                  \
        T##Plural##Enumerator(TStorage& storage, std::vector<std::string> lines)                             \
            : TMdModelsEnumerator(storage, Plural##Table(), std::move(lines))                                \
        {                                                                                                    \
        }                                                                                                    \
        static std::unique_ptr<T##Plural##Enumerator> OpenAll(TStorage& storage);                            \
        static std::unique_ptr<T##Plural##Enumerator> OpenBySql(TStorage& storage, const std::string& tail); \
    };
QOR_MD_READER(AppOptions)
QOR_MD_READER(UserOptions)
QOR_MD_READER(DbArchives)
QOR_MD_READER(DbFolders)
#undef QOR_MD_READER

class TDbAliasesEnumerator : public TMdModelsEnumerator {
public:
    TDbAliasesEnumerator(TStorage& storage, std::vector<std::string> lines)
        : TMdModelsEnumerator(storage, DbAliasesTable(), std::move(lines))
    {
    }
    static std::unique_ptr<TDbAliasesEnumerator> OpenAll(TStorage& storage);
    static std::unique_ptr<TDbAliasesEnumerator> OpenByKey(TStorage& storage, const std::string& suite,
                                                           const std::string& name);
};

class TOsOptionsEnumerator : public TMdModelsEnumerator {
public:
    TOsOptionsEnumerator(TStorage& storage, std::vector<std::string> lines)
        : TMdModelsEnumerator(storage, OsOptionsTable(), std::move(lines))
    {
    }
    static std::unique_ptr<TOsOptionsEnumerator> OpenByKey(TStorage& storage);
};

// --- Writers -------------------------------------------------------------
// Pairs the working with the original collection by key: UPDATE (only the
// changed columns) or INSERT for each working model in order, then DELETE
// for each original model that left. Statements are literal SQL texts.
class TMdModelsMutator : public TCustomModelMutator {
public:
    TMdModelsMutator(TStorage& storage, TCustomMdModels& original, TCustomMdModels& working);
    ~TMdModelsMutator() override;
    void WriteUpdates() override;
    std::string BuildInsertSql(const TCustomMdModel& model) const;
    std::string BuildUpdateSql(const TCustomMdModel& original, const TCustomMdModel& working) const;
    std::string BuildDeleteSql(const TCustomMdModel& model) const;
    // Executes the text unless it is blank; traces it first (a statement
    // that carries the administrator password is traced without its text).
    void RunStatement(const std::string& text);

private:
    std::string KeyCondition(const TCustomMdModel& model) const;
    TStorage& storage_;
    TCustomMdModels& original_;
    TCustomMdModels& working_;
    std::unique_ptr<fb::Statement> statement_;
};

using TAppOptionsMutator = TMdModelsMutator;
using TUserOptionsMutator = TMdModelsMutator;
using TDbAliasesMutator = TMdModelsMutator;
using TDbArchivesMutator = TMdModelsMutator;
using TDbFoldersMutator = TMdModelsMutator;
using TOsOptionsMutator = TMdModelsMutator;

// --- Storage -------------------------------------------------------------
class TStorage : public TCustomModelStorage {
public:
    // Table order of the per-table slots.
    enum TableSlot { tsAppOptions, tsDbAliases, tsDbArchives, tsDbFolders, tsOsOptions, tsUserOptions, tsCount };

    TStorage();
    ~TStorage() override;
    TStorage(const TStorage&) = delete;
    TStorage& operator=(const TStorage&) = delete;

    // The connection and its default transaction (auto-stop rollback, idle
    // timer 300000 ms). The caller sets the connect parameters before Open.
    TQorIbxModelsStorage& Connection() { return *connection_; }
    fb::Attachment& Database() { return connection_->Database(); }
    fb::Transaction& DefaultTransaction() { return connection_->Transaction(); }

    bool Active() const override;
    void SetActive(bool value) override;
    void Open() override;
    void Close() override;
    void ApplyUpdates() override;
    void CancelUpdates() override { ResetModels(); }
    void ResetModels();
    void ApplyOptionUpdates();

    TAppOptions& LoadAllAppOptions();
    TDbAliases& LoadAllDbAliases();
    TDbFolders& LoadAllDbFolders();
    TUserOptions& LoadAllUserOptions();

    TAppOptions& FetchAppOptionsBySql(const std::string& tail);
    TDbArchives& FetchDbArchivesBySql(const std::string& tail);
    TUserOptions& FetchUserOptionsBySql(const std::string& tail);

    TCustomDbAliase* FindDbAliase(const std::string& suite, const std::string& name);
    TCustomOsOption* FindOsOption();

    std::unique_ptr<TAppOptionsEnumerator> EnumerateAppOptionsAll() { return TAppOptionsEnumerator::OpenAll(*this); }
    std::unique_ptr<TDbAliasesEnumerator> EnumerateDbAliasesAll() { return TDbAliasesEnumerator::OpenAll(*this); }
    std::unique_ptr<TDbFoldersEnumerator> EnumerateDbFoldersAll() { return TDbFoldersEnumerator::OpenAll(*this); }
    std::unique_ptr<TUserOptionsEnumerator> EnumerateUserOptionsAll() { return TUserOptionsEnumerator::OpenAll(*this); }
    std::unique_ptr<TOsOptionsEnumerator> EnumerateOsOptionsByKey() { return TOsOptionsEnumerator::OpenByKey(*this); }
    std::unique_ptr<TAppOptionsEnumerator> EnumerateAppOptionsBySql(const std::string& tail)
    {
        return TAppOptionsEnumerator::OpenBySql(*this, tail);
    }
    std::unique_ptr<TDbArchivesEnumerator> EnumerateDbArchivesBySql(const std::string& tail)
    {
        return TDbArchivesEnumerator::OpenBySql(*this, tail);
    }
    std::unique_ptr<TUserOptionsEnumerator> EnumerateUserOptionsBySql(const std::string& tail)
    {
        return TUserOptionsEnumerator::OpenBySql(*this, tail);
    }
    std::unique_ptr<TDbAliasesEnumerator> EnumerateDbAliasesByKey(const std::string& suite, const std::string& name)
    {
        return TDbAliasesEnumerator::OpenByKey(*this, suite, name);
    }

    // Collections of a table (open storage only).
    TCustomMdModels& Original(TableSlot slot);
    TCustomMdModels& Working(TableSlot slot);
    // The slot of a table description.
    static TableSlot SlotOf(const MdTable& table);
    TAppOptions& AppOptions() { return static_cast<TAppOptions&>(Working(tsAppOptions)); }
    TUserOptions& UserOptions() { return static_cast<TUserOptions&>(Working(tsUserOptions)); }
    TDbAliases& DbAliases() { return static_cast<TDbAliases&>(Working(tsDbAliases)); }
    TDbArchives& DbArchives() { return static_cast<TDbArchives&>(Working(tsDbArchives)); }
    TDbFolders& DbFolders() { return static_cast<TDbFolders&>(Working(tsDbFolders)); }
    TOsOptions& OsOptions() { return static_cast<TOsOptions&>(Working(tsOsOptions)); }
    TMdModelsMutator& Writer(TableSlot slot);

    // The model class of a table's rows (the concrete class unless replaced).
    const ModelClass* ModelClassOf(TableSlot slot) const { return classes_[slot]; }
    void SetModelClass(TableSlot slot, const ModelClass& cls) { classes_[slot] = &cls; }

    // Creates the readers' query on the default transaction.
    std::unique_ptr<TQorIbxQuery> CreateQuery() { return connection_->CreateQuery(); }
    // The heap's result collections (open storage only).
    int HeapCount() const { return static_cast<int>(heap_.size()); }

private:
    void RequireOpen() const;
    void RunWriters(std::initializer_list<TableSlot> order);

    std::unique_ptr<TQorIbxModelsStorage> connection_;
    const ModelClass* classes_[tsCount];
    bool open_ = false;
    std::vector<std::unique_ptr<TCustomMdModels>> heap_;
    std::unique_ptr<TCustomMdModels> original_[tsCount];
    std::unique_ptr<TCustomMdModels> working_[tsCount];
    std::unique_ptr<TMdModelsMutator> writers_[tsCount];
};

}  // namespace VMDDao

// The process's one metadata storage.
VMDDao::TStorage& MetadataStorage();
