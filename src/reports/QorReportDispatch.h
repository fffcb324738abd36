#pragma once
// Report dispatch: a template names its runner by key (its "RTMDMNAME"
// setting, first item); the runner classes register a factory under their
// key when their layer starts, and RunReportFile makes the runner of a
// template, hands it the options and previews or designs the report.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qor::reports {

// What the dispatcher asks of a runner.
class IQorDispatchedRunner {
public:
    virtual ~IQorDispatchedRunner() = default;
    virtual void SetPrintDirect(bool value) = 0;
    virtual void SetAllowAutoSearch(bool value) = 0;
    virtual void SetExtraOptions(const std::string& options) = 0;
    virtual void SetSkipFilterForm(bool value) = 0;
    // False stops the run (the user cancelled the criteria).
    virtual bool TakeFilterChoices() = 0;
    virtual void Preview() = 0;
    virtual void Design() = 0;
};

// Drives any runner class with the members of the cash-receipts runner base
// (PrintDirect, SkipFilterForm, SetAllowAutoSearch, SetExtraOptions,
// TakeFilterChoices, Preview, Design).
template <class Runner>
class TQorDispatchedRunner : public IQorDispatchedRunner {
public:
    explicit TQorDispatchedRunner(std::unique_ptr<Runner> runner) : runner_(std::move(runner)) {}
    void SetPrintDirect(bool value) override { runner_->PrintDirect = value; }
    void SetAllowAutoSearch(bool value) override { runner_->SetAllowAutoSearch(value); }
    void SetExtraOptions(const std::string& options) override { runner_->SetExtraOptions(options); }
    void SetSkipFilterForm(bool value) override { runner_->SkipFilterForm = value; }
    bool TakeFilterChoices() override { return runner_->TakeFilterChoices(); }
    void Preview() override { runner_->Preview(); }
    void Design() override { runner_->Design(); }
    Runner& Inner() { return *runner_; }

private:
    std::unique_ptr<Runner> runner_;
};

using TQorRunnerFactory = std::function<std::unique_ptr<IQorDispatchedRunner>(const std::string& templateFile)>;

// Registers the factory of a runner key (exact case; a later registration
// replaces an earlier one). Process-wide; GUI thread only.
void RegisterReportRunner(std::string key, TQorRunnerFactory factory);
void UnregisterReportRunner(std::string_view key);
// The factory of a key; empty when none is registered.
TQorRunnerFactory FindReportRunner(std::string_view key);
std::vector<std::string> RegisteredReportRunnerKeys();

// Registers a runner class constructed from the template file.
template <class Runner>
void RegisterReportRunnerClass(std::string key)
{
    RegisterReportRunner(std::move(key), [](const std::string& templateFile) -> std::unique_ptr<IQorDispatchedRunner> {
        return std::make_unique<TQorDispatchedRunner<Runner>>(std::make_unique<Runner>(templateFile));
    });
}

// The runner key of the check endorsement, which only prints from the
// receipts window: viewing it from the report tree is refused.
inline constexpr const char* kCheckEndorsementRunnerKey = "CR_RPT_CHECKENDORSEMENT_EXEC";

// Runs the report of a template; Mode is "VIEW" (preview) or "EDIT"
// (designer). A template without runner key, or with a key no runner is
// registered for, runs nothing.
void RunReportFile(const std::string& templateFile, const std::string& mode, bool skipFilterForm, bool printDirect);
// Makes the runner of the key and runs it; the runner is freed in every case.
void RunReportByDataModuleName(const std::string& key, const std::string& templateFile, const std::string& mode,
                               bool skipFilterForm, bool printDirect, const std::string& options);

}  // namespace qor::reports
