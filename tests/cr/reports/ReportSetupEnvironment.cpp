/*
 * Builds a temporary reports tree and metadata database and points the global option services at
 * them, so tests can read and write options without touching real ones. The constructor writes
 * paths and the folder row first, then sets suite, server and application, then refreshes the
 * services and assigns the user. The destructor detaches the services again. Template files are
 * written as minimal text forms.
 */
#include "ReportSetupEnvironment.h"

#include <filesystem>

#include "QorMetadataServices.h"
#include "VelnorIniFiles.h"

namespace qortest {

ReportSetupEnvironment::ReportSetupEnvironment()
{
    namespace fs = std::filesystem;
    AppOptions()->WriteString("QorIbxDM", "IBDataPath", metadata_.dir().path().string() + "/");
    Root = files_.path().string() + "/REPORTS/";
    Standard = Root + "Standard/";
    const std::string customBase = files_.path().string() + "/custom/";
    Custom = customBase + ProgramBaseName() + "/";
    fs::create_directories(Standard);
    fs::create_directories(Custom);
    AppOptions()->WriteString("Paths", "Reports", Root);
    OpenUserOptions(files_.file("user.ini"));
    // The row holds the base folder only; Custom adds the program's name below it. It has to exist
    // before RefreshFolders reads the table.
    metadata_.execute("insert into DB_FOLDERS values ('kys', '', '', '', '" + customBase + "')");
    for (TQorMetadataService* service :
         std::initializer_list<TQorMetadataService*>{&DbFolderService(), &AppOptionsService(), &UserOptionsService()}) {
        service->ChangeSuite("kys");
        service->ChangeServer("<local>");
    }
    AppOptionsService().AppCode = "cr";
    UserOptionsService().AppCode = "cr";
    DbFolderService().RefreshFolders();
    AppOptionsService().ServerChanged();
    UserOptionsService().ServerChanged();
    UserOptionsService().AssignUser("ANN");
}

ReportSetupEnvironment::~ReportSetupEnvironment()
{
    // The destructor body runs before the members are destroyed, so the services let go while the
    // database still exists.
    UserOptionsService().ServerChanged();
    AppOptionsService().ServerChanged();
    CloseUserOptions();
}

void ReportSetupEnvironment::SwitchUser(const std::string& user)
{
    UserOptionsService().AssignUser(user);
}

void writeReportTemplate(const std::string& path, const std::string& caption, const std::string& runnerKey, int tag)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string text =
        "object ppReport: Report\r\n  ArchiveFileName = '" + caption + "'\r\n  Tag = " + std::to_string(tag) + "\r\n";
    if (!runnerKey.empty())
        text +=
            "  object ppParameterList1: ParameterList\r\n    object rtmDm: Label\r\n"
            "      UserName = 'RTMDMNAME'\r\n      Caption = '" +
            runnerKey + "'\r\n    end\r\n  end\r\n";
    text += "end\r\n";
    writeFile(path, text);
}

}  // namespace qortest
