// Feeds arbitrary bytes to the INI parser and to the ".ism" schema-script
// runner. The input is an option file's text, a NUL byte, and the script
// run against that file (with the same text as the older revision's file
// that its import and impall statements read). What must hold for any input:
// the text the parser writes back reads as the same document, a script
// either runs whole or fails with the runner's own error and leaves the file
// as it was, and a second run of the same script applies nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzScratch.h"
#include "QorExceptions.h"
#include "QorIniFile.h"
#include "VelnorIniFiles.h"

namespace {

using fuzzscratch::require;

const fuzzscratch::Folder& scratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

// Every section, key and value the document answers, in its order.
std::string dump(const qor::IniDocument& doc)
{
    std::string out;
    for (const std::string& section : doc.sections()) {
        out += "[" + section + "]\n";
        for (const std::string& key : doc.keys(section)) {
            const auto value = doc.value(section, key);
            require(value.has_value());
            out += key + "=" + *value + "\n";
        }
    }
    return out;
}

void checkParser(std::string_view text)
{
    const qor::IniDocument doc(text);
    const std::string written = doc.text();
    const qor::IniDocument again(written);
    require(again.text() == written);
    require(dump(again) == dump(doc));
}

// The typed readers over every key of the open file: an integer is the
// integer rule's reading or the default, a boolean is that integer other than
// 0, and a value list of plain items (not empty, no "&" or quote, no blank
// at either end) written back reads as the same list. The writer does not
// quote, so other items are not expected back. The written values go to a
// section of their own.
void checkTypedReaders(TVelnorIniFile& file, const std::string& text)
{
    const qor::IniDocument doc(text);
    int checked = 0;
    for (const std::string& section : doc.sections())
        for (const std::string& key : doc.keys(section)) {
            if (++checked > 64) return;
            const std::string value = file.ReadString(section, key, "");
            int number = 0;
            const bool isNumber = qor::iniTextToInt(value, number);
            require(file.ReadInteger(section, key, -7) == (isNumber ? number : -7));
            require(file.ReadBool(section, key, true) == (isNumber ? number != 0 : true));
            require(file.ReadBool(section, key, false) == (isNumber && number != 0));
            if (isNumber) {
                file.WriteInteger("Fuzz Typed", "Number", number);
                require(file.ReadInteger("Fuzz Typed", "Number", -7) == number);
                file.WriteBool("Fuzz Typed", "Flag", number != 0);
                require(file.ReadBool("Fuzz Typed", "Flag", number == 0) == (number != 0));
            }
            qor::StringList list;
            file.ReadValueList(section, key, list);
            bool plain = true;
            for (int i = 0; i < list.count(); ++i) {
                const std::string& item = list[i];
                plain = plain && !item.empty() && item.find_first_of("&\"") == std::string::npos &&
                        static_cast<unsigned char>(item.front()) > 32 && static_cast<unsigned char>(item.back()) > 32 &&
                        item.find('\0') == std::string::npos;
            }
            if (!plain) continue;
            file.WriteValueList("Fuzz Typed", "List", list);
            qor::StringList again;
            file.ReadValueList("Fuzz Typed", "List", again);
            require(again == list);
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The runner reads the user's folders; keep them inside the scratch folder.
    ::setenv("XDG_CONFIG_HOME", scratch().file("home/x").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", scratch().file("etc/x").c_str(), 1);
    qor::setProgramFilePath(scratch().file("bin/cr"));
    qor::setProgramArguments({scratch().file("bin/cr")});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t nul = bytes.find('\0');
    const std::string_view ini = bytes.substr(0, nul);
    const std::string_view script = nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
    checkParser(ini);

    static const std::string optionFile = scratch().file("app/cr.ini");
    static const std::string olderFile = scratch().file("app/crOLD.ini");
    static const std::string userOlderFile = scratch().file("home/Velnor/cr/OLD/cr.ini");
    static const std::string scriptFile = scratch().file("bin/App.ism");
    fuzzscratch::writeBytes(optionFile, ini);
    fuzzscratch::writeBytes(olderFile, ini);
    fuzzscratch::writeBytes(userOlderFile, ini);
    fuzzscratch::writeBytes(scriptFile, script);

    bool ran = false;
    try {
        OpenAppOptions(optionFile);
        ran = true;
    } catch (const qor::Exception& e) {
        // The script's own refusals: a statement short of a word (named by
        // the script and line), an unknown verb, a file it cannot read or write.
        require((fuzzscratch::documentedRefusal<qor::EListError>(e, {"List index out of bounds ("}) &&
                 e.message().find(" on line ") != std::string::npos) ||
                fuzzscratch::documentedRefusal<qor::Exception>(e, {"Unknown verb ("}) ||
                fuzzscratch::documentedRefusal<qor::EInOutError>(e, {"Unable to read "}) ||
                fuzzscratch::documentedRefusal<qor::EIniFileException>(e, {"Unable to write to "}));
    }
    const std::string after = fuzzscratch::readBytes(optionFile);
    if (!ran) {
        // A failing script leaves the file as it was.
        require(after == ini);
    } else {
        checkParser(after);
        // Every statement is counted: a second run applies nothing.
        OpenAppOptions(optionFile);
        require(fuzzscratch::readBytes(optionFile) == after);
        checkTypedReaders(*AppOptions(), after);
    }
    CloseAppOptions();
    return 0;
}
