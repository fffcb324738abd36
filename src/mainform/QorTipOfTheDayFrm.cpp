#include "QorTipOfTheDayFrm.h"

#include <string_view>

#include "QorIniFile.h"
#include "VelnorIniFiles.h"

namespace {

constexpr const char* kTipsSection = "Tips";

std::string tipValue(const TCustomIniFile* appOptions, int number)
{
    return appOptions ? appOptions->ReadString(kTipsSection, std::to_string(number), "") : std::string();
}

// Tips may say what kind they are; the kind changes nothing in how they
// are shown, so the marker is dropped.
std::string tipWithoutKindMarker(std::string text)
{
    static constexpr std::string_view kMarkers[] = {"text:", "file:", "http:"};
    for (std::string_view marker : kMarkers) {
        if (std::string_view(text).substr(0, marker.size()) != marker) continue;
        size_t start = marker.size();
        while (start < text.size() && static_cast<unsigned char>(text[start]) <= ' ') ++start;
        return text.substr(start);
    }
    return text;
}

}  // namespace

bool TipsAtStartup()
{
    const TVelnorIniFile* user = UserOptions();
    return user ? user->ReadBool(kTipsSection, "ShowTips", true) : true;
}

std::string NextTipText(int& tipNumber, const TCustomIniFile* appOptions)
{
    ++tipNumber;
    std::string text = tipValue(appOptions, tipNumber);
    if (text.empty()) {
        tipNumber = 1;
        text = tipValue(appOptions, tipNumber);
        if (text.empty())
            return "TODO: Unable to find [Tips] section in " + (appOptions ? appOptions->FileName() : std::string());
    }
    return tipWithoutKindMarker(std::move(text));
}
