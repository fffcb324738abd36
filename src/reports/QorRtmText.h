#pragma once
// The text form of a report template (".rtm"): nested blocks
//   object <Name>: <Kind>
//     Key = value
//   end
// indented two blanks a level, Windows-1252 bytes. Values are numbers with
// ".", True/False, text in apostrophes ('' for one), bare identifiers (the
// name of a pipeline or group) and ( ... ) lists of quoted lines. The format
// is described in README.md beside this file.
#include <string>
#include <string_view>
#include <vector>

#include "QorExceptions.h"

namespace qor::reports {

// A template that does not parse: the file, the line (from 1) and why.
class ERtmFormatError : public qor::Exception {
public:
    ERtmFormatError(std::string fileName, int line, std::string reason);
    const std::string& fileName() const { return fileName_; }
    int line() const { return line_; }
    const std::string& reason() const { return reason_; }

private:
    std::string fileName_;
    int line_;
    std::string reason_;
};

struct RtmValue {
    enum class Kind { Number, Boolean, Text, Identifier, Lines };
    Kind kind = Kind::Text;
    std::string text;                // number as written, identifier, text (undoubled), "True"/"False"
    std::vector<std::string> lines;  // Kind::Lines

    static RtmValue Number(double value);
    static RtmValue Bool(bool value);
    static RtmValue Text(std::string text);
    static RtmValue Ident(std::string name);
    static RtmValue List(std::vector<std::string> lines);
};

struct RtmProperty {
    std::string key;
    RtmValue value;
    int line = 0;
};

struct RtmObject {
    std::string name;
    std::string kind;
    int line = 0;
    std::vector<RtmProperty> properties;
    std::vector<RtmObject> children;

    // Keys compare without case, as the engine reads them.
    const RtmProperty* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    std::string text(std::string_view key, std::string_view fallback = {}) const;
    double number(std::string_view key, double fallback = 0) const;
    bool flag(std::string_view key, bool fallback = false) const;
    std::vector<std::string> lines(std::string_view key) const;
    // Sets (or adds at the end) a property.
    void set(std::string key, RtmValue value);
    const RtmObject* child(std::string_view name) const;
};

// Parses a whole template; raises ERtmFormatError naming fileName.
RtmObject ParseRtm(std::string_view text, const std::string& fileName = {});
RtmObject LoadRtmFile(const std::string& fileName);
// The text form, lines ended by CR LF; ParseRtm(WriteRtm(o)) equals o.
std::string WriteRtm(const RtmObject& root);
void SaveRtmFile(const RtmObject& root, const std::string& fileName);

// 'text' with apostrophes doubled.
std::string QuoteRtmText(std::string_view text);
// Number as the format writes it: "." and no needless zeros.
std::string RtmNumberText(double value);

}  // namespace qor::reports
