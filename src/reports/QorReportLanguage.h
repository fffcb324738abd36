#pragma once
// The report language: the code templates carry in their events. A small
// Pascal-like language of our own: assignment, if/then/else, begin/end and
// calls; expressions over literals, pipeline fields (Pipeline.Field by user
// name), component properties, variables, arithmetic, comparison,
// and/or/not and calls. Values are text, integer, money (the program's fixed
// point, never a double), boolean, date and references to the report, its
// bands and components. Code is compiled once when the template loads; a
// run keeps its own variables.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Money.h"
#include "QorDateTime.h"
#include "QorRtmText.h"

namespace qor::reports {

struct ReportDefinition;
struct ReportBand;
struct ReportComponent;
class TQorReportPipelines;

// Code that does not compile: the template, the object and event, the
// template's line and the column within it.
class ERapCompileError : public ERtmFormatError {
public:
    ERapCompileError(const std::string& fileName, std::string object, int line, int column, std::string reason);
    const std::string& object() const { return object_; }
    int column() const { return column_; }

private:
    std::string object_;
    int column_;
};

// An error while code runs; the report stops with this message. The run
// raises it naming the template, the object and event, and the template's
// line and column of the operation that failed ("... (line 9, column 31)").
// Arithmetic never ends the program: integer overflow, currency overflow
// and division by zero are such errors.
class ERapRuntimeError : public qor::Exception {
public:
    using qor::Exception::Exception;
    ERapRuntimeError(std::string message, int line, int column);
    int line() const { return line_; }  // 0 when not known
    int column() const { return column_; }

private:
    int line_ = 0;
    int column_ = 0;
};

// A reference to the report, a band or a component of the running report.
struct RapObject {
    enum class Kind { Report, Band, Component };
    Kind kind = Kind::Report;
    void* target = nullptr;
    bool operator==(const RapObject&) const = default;
};

using RapValue = std::variant<std::monostate, std::string, int64_t, qor::Money, bool, qor::DateTime, RapObject>;

enum class RapType { Any, Text, Integer, Money, Boolean, Date, Object };

std::string RapTypeName(RapType type);
// The value as text (money with two decimals), for messages and concatenation.
std::string RapValueText(const RapValue& value);
qor::Money RapMoney(const RapValue& value);  // integers and money; raises otherwise
int64_t RapInteger(const RapValue& value);   // integers; raises otherwise
bool RapBoolean(const RapValue& value);      // booleans; raises otherwise
std::string RapText(const RapValue& value);  // texts; raises otherwise
ReportDefinition& RapReport(const RapValue& value);
ReportBand& RapBand(const RapValue& value);

// What template code may see of the run it is part of.
class IQorRapHost {
public:
    virtual ~IQorRapHost() = default;
    virtual int PageNo() const = 0;
    virtual int CurrentColumn() const = 0;          // from 1
    virtual int DetailCount() const = 0;            // detail bands printed so far
    virtual double PrintPositionLeft() const = 0;   // mm, right edge of the current print position
    virtual double PrintPositionRight() const = 0;  // mm
    virtual double PrintPositionTop() const = 0;    // mm
    // Adds a text to the current page (mm from the paper's corner).
    virtual void AddDrawText(const std::string& text, double left, double top, double width, double height) = 0;
    virtual TQorReportPipelines* Pipelines() const = 0;
    // The device of the print dialog ("" without one).
    virtual bool HasPrintDialog() const { return false; }
    virtual std::string DeviceName() const { return {}; }
};

// A parameter of a function's signature.
struct RapParameter {
    std::string name;
    RapType type = RapType::Any;
    bool byReference = false;  // var: the function writes it back
};

// What a function sees of one call.
struct TQorRapCall {
    // The parameters by position; a function's result follows them.
    std::vector<RapValue> values;
    ReportDefinition* report = nullptr;
    IQorRapHost* host = nullptr;
    // Called with a field of the report before a function changes it, so
    // that the run puts it back when it ends.
    std::function<void(void* field, size_t size)> keep;
    template <typename T>
    void Change(T& field, T value)
    {
        if (keep) keep(&field, sizeof(T));
        field = value;
    }
};

// A function template code may call. The signature is what the designer
// lists and what calls compile against.
class TQorRapFunction {
public:
    virtual ~TQorRapFunction() = default;
    virtual std::string Signature() const = 0;
    virtual std::string Category() const = 0;
    virtual void ExecuteFunction(TQorRapCall& call) = 0;
};

struct RapSignature {
    std::string name;
    bool isFunction = false;
    RapType result = RapType::Any;
    std::vector<RapParameter> parameters;
};
// Reads "function Name(a: string; var b: integer): boolean;"; raises on text
// that is not a signature.
RapSignature ParseRapSignature(const std::string& text);

using RapFunctionFactory = std::function<std::unique_ptr<TQorRapFunction>()>;
// The registered functions, by name (without case), in registration order.
void RegisterRapFunction(const std::string& name, RapFunctionFactory factory);
void UnregisterRapFunction(const std::string& name);
TQorRapFunction* FindRapFunction(const std::string& name);
std::vector<std::string> RapFunctionNames();

// The events a template's objects carry.
enum class RapEvent { StartReport, BeforePrint, GetText, EndPage };
const char* RapEventKey(RapEvent event);  // "OnStartReport", "BeforePrint", "OnGetText", "OnEndPage"

struct RapEventCode {
    RapEvent event = RapEvent::StartReport;
    std::string object;            // name of the report, band or component
    const void* target = nullptr;  // the band or component (the report for report events)
    int line = 0;                  // template line of the first code line
    std::vector<std::string> lines;
};

class TQorRapProgram;
class TQorRapRun;

// Compiles every event of a template; raises ERapCompileError.
std::shared_ptr<const TQorRapProgram> CompileRapProgram(const ReportDefinition& report,
                                                        const std::vector<RapEventCode>& events);
// How many templates have been compiled in this process (one per load).
int RapCompileCount();

// One run of a program over a report: its variables and the values of the
// properties its code changed, which StartReport puts back.
class TQorRapRun {
public:
    TQorRapRun(std::shared_ptr<const TQorRapProgram> program, ReportDefinition& report, IQorRapHost& host);
    ~TQorRapRun();
    void StartReport();
    void BeforePrint(const ReportBand& band);
    void GetText(const ReportComponent& component, std::string& text);
    void EndPage();
    // Puts back the properties code changed.
    void Restore();
    // The state after the report's start, for a second pass over the same
    // run: Rewind goes back to it without running the start again (its
    // questions are asked once).
    void Checkpoint();
    void Rewind();
    void SetHost(IQorRapHost& host);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace qor::reports
