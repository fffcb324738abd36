/*
 * Builds the local metadata database from an isql script in two stages: the text is cut into
 * single statements, then these run one after another in a newly created database. The script is
 * read and split before anything is created, so a missing script leaves no file behind. Once the
 * database exists, the first statement that fails undoes all of it.
 */
#include "QorMetadataSetup.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FbAttachment.h"
#include "QorDebug.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "QorMetadataServices.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace {

void metadataSetupKeep(std::vector<std::string>& out, std::string statement)
{
    statement = qor::Trimmed(statement);
    // Empty pieces, such as the blank rest after the last semicolon, must not reach the engine as
    // statements.
    if (statement.empty() || qor::LowerAscii(statement) == "commit" || qor::LowerAscii(statement) == "commit work")
        return;
    out.push_back(std::move(statement));
}

}  // namespace

std::string MetadataScriptFile()
{
    return FileFolder(qor::programFilePath()) + "velnor_metadata.sql";
}

std::vector<std::string> MetadataScriptStatements(std::string_view script)
{
    std::vector<std::string> out;
    std::string current;
    for (size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        const char next = i + 1 < script.size() ? script[i + 1] : '\0';
        if (c == '/' && next == '*') {
            const size_t end = script.find("*/", i + 2);
            i = end == std::string_view::npos ? script.size() : end + 1;
            current += ' ';
        } else if (c == '-' && next == '-') {
            const size_t end = script.find('\n', i);
            i = end == std::string_view::npos ? script.size() : end;
            current += '\n';
        } else if (c == '\'' || c == '"') {
            // A quoted text or name, with its quote doubled inside.
            size_t end = i + 1;
            for (; end < script.size(); ++end) {
                if (script[end] != c) continue;
                if (end + 1 < script.size() && script[end + 1] == c) {
                    ++end;
                    continue;
                }
                break;
            }
            // Copied whole, so a semicolon or comment sign inside ends nothing: 'it''s; so' stays
            // in one statement.
            current.append(script.substr(i, end + 1 - i));
            i = end;
        } else if (c == ';') {
            metadataSetupKeep(out, current);
            current.clear();
        } else {
            current += c;
        }
    }
    metadataSetupKeep(out, current);
    return out;
}

bool CreateLocalMetadataDatabase(const std::string& scriptFile)
{
    const std::string path = MetadataDatabaseString("localhost");
    std::error_code ec;
    // is_symlink also catches a link whose target is gone, which exists() reports as absent.
    if (fs::exists(path, ec) || fs::is_symlink(path, ec)) return false;

    std::ifstream in(scriptFile, std::ios::binary);
    if (!in) throw qor::Exception("The metadata database cannot be made: the script " + scriptFile + " is missing.");
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> statements = MetadataScriptStatements(text.str());

    fs::create_directories(fs::path(path).parent_path(), ec);
    fb::Attachment database;
    fb::ConnectParams params;
    params.database = path;
    params.user = "SYSDBA";
    // Refused by the engine when a file appeared meanwhile: nothing is overwritten.
    database.createDatabase(params, 4096, "ISO8859_1");
    // Creation stays outside this block, so the handler cannot drop a file that somebody else made
    // meanwhile.
    try {
        for (const std::string& statement : statements) database.executeImmediate(statement);
        database.disconnect();
    } catch (const std::exception& e) {
        try {
            database.dropDatabase();
        } catch (...) {
            database.disconnect();
            fs::remove(path, ec);
        }
        throw qor::Exception("The metadata database " + path + " could not be made from " + scriptFile + ": " +
                             e.what());
    }
    WriteLog("The metadata database " + path + " was created from " + scriptFile + ".");
    return true;
}
