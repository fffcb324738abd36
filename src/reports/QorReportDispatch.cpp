/*
 * Maps runner keys to factories and turns a template into a running report. RunReportFile takes
 * the key and the options from the template and passes them to RunReportByDataModuleName, which
 * builds the runner, sets it up, asks for the filter choices and then previews or designs. A
 * missing key, factory or runner ends the run without a message.
 */
#include "QorReportDispatch.h"

#include <map>

#include "QorDialogs.h"
#include "QorRapFunctions.h"
#include "QorReportTemplates.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "StringList.h"

namespace qor::reports {

namespace {

std::map<std::string, TQorRunnerFactory, std::less<>>& reportRunnerRegistry()
{
    // Created on first use, so registrations made while other statics are being built still find a
    // live map; std::less<> lets find take a string_view without making a string.
    static std::map<std::string, TQorRunnerFactory, std::less<>> registry;
    return registry;
}

}  // namespace

void RegisterReportRunner(std::string key, TQorRunnerFactory factory)
{
    reportRunnerRegistry()[std::move(key)] = std::move(factory);
}

void UnregisterReportRunner(std::string_view key)
{
    auto& registry = reportRunnerRegistry();
    if (auto found = registry.find(key); found != registry.end()) registry.erase(found);
}

TQorRunnerFactory FindReportRunner(std::string_view key)
{
    auto& registry = reportRunnerRegistry();
    auto found = registry.find(key);
    // The factory is returned as a copy, so it stays usable if its key is unregistered meanwhile.
    return found == registry.end() ? TQorRunnerFactory() : found->second;
}

std::vector<std::string> RegisteredReportRunnerKeys()
{
    std::vector<std::string> keys;
    for (const auto& [key, factory] : reportRunnerRegistry()) keys.push_back(key);
    return keys;
}

void RunReportFile(const std::string& templateFile, const std::string& mode, bool skipFilterForm, bool printDirect)
{
    ResetNotationAskCount();
    const std::string setting = qor::Trimmed(ReportTemplateSetting(templateFile, "RTMDMNAME"));
    if (setting.empty()) return;
    qor::StringList keys;
    SplitUrlQuery(setting, keys);
    if (keys.empty()) return;
    const std::string key = keys[0];
    std::string options;
    ExtraDataModuleNames(templateFile, keys, options);
    RunReportByDataModuleName(key, templateFile, mode, skipFilterForm, printDirect, options);
}

void RunReportByDataModuleName(const std::string& key, const std::string& templateFile, const std::string& mode,
                               bool skipFilterForm, bool printDirect, const std::string& options)
{
    if (key == kCheckEndorsementRunnerKey && mode == "VIEW") {
        ShowMsgDialog("A check endorsement must be done from the Manage Receipts task.", TMsgDlgType::mtError,
                      {TMsgDlgBtn::mbOK});
        return;
    }
    const TQorRunnerFactory factory = FindReportRunner(key);
    if (!factory) return;
    const std::unique_ptr<IQorDispatchedRunner> runner = factory(templateFile);
    if (!runner) return;
    runner->SetPrintDirect(printDirect);
    // Auto search is only switched off here; otherwise the runner keeps its own setting.
    if (skipFilterForm) runner->SetAllowAutoSearch(false);
    runner->SetExtraOptions(options);
    runner->SetSkipFilterForm(skipFilterForm);
    // Asked after the options are set, so the choices can depend on them.
    if (!runner->TakeFilterChoices()) return;
    if (mode == "VIEW")
        runner->Preview();
    else
        runner->Design();
}

}  // namespace qor::reports
