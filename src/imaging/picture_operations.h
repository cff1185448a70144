#pragma once

// The picture operations of the image editor's Edit and Filters menus, as `pagemoor-cli convert`
// runs them too: one table giving, for each operation, its name, its parameters (how each value
// is typed, the value a dialog shows first, the values accepted and the words a dialog refuses
// the others with) and the command it runs. The editor's parameter dialogs and the command line
// read values through the same functions, so what one refuses the other refuses in the same
// words.

#include "imaging/noise_source.h"
#include "imaging/ximage.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagemoor {

// How a parameter's value is given, which decides the texts it is refused with.
enum class ParameterKind {
    Number,   // a decimal number, as a float edit takes it
    Integer,  // a whole number, as an integer edit takes it
    Byte,     // a whole number from 0 to 255, as a byte edit takes it
    Choice,   // one of a few whole numbers: option buttons or a list
    Switch,   // a check box; in NAME=VALUE its word, after the other values, ticks it
    File,     // a picture file, chosen with a browse button
};

struct OperationParameter {
    OperationParameter(const char* name_, const char* form_, ParameterKind kind_,
                       double preset_ = 0)
        : name(name_)
        , form(form_)
        , kind(kind_)
        , preset(preset_) {}

    const char* name;  // in messages: "radius"
    const char* form;  // in the value form: "RADIUS", "1|4|8", "fast"
    ParameterKind kind;
    double preset = 0;  // what a dialog shows first; a switch is ticked when it is not 0
    // The accepted numbers and integers, both ends included unless lowestExcluded; a byte's are
    // 0 to 255, a choice's are `choices`.
    double lowest = -kUnbounded;
    double highest = kUnbounded;
    bool lowestExcluded = false;
    std::vector<int> choices;  // in the order a dialog shows them
    bool optional = false;     // may be left out: every switch, the alpha source
    // For a preset that depends on the picture: the threshold level starts at its mean
    // brightness.
    double (*presetOf)(const CxImage& image) = nullptr;

    static constexpr double kUnbounded = 1e300;
};

// One parameter's value: the number for every kind but a file, whose path is the text.
struct ParameterValue {
    double number = 0;
    std::string text;
};
using ParameterValues = std::vector<ParameterValue>;  // one per parameter, in the table's order

// What the operations of one user carry from one call to the next: the image editor keeps one
// for its whole session, `convert` one for its run.
struct OperationContext {
    NoiseSource noise;
};

struct PictureOperation {
    const char* name;  // "repair"
    std::vector<OperationParameter> parameters;
    // Runs the command with values that ReadParameter or ParsePictureOperation accepted; a
    // failure, with the picture as it was, when the kit refuses.
    Status (*run)(CxImage& image, const ParameterValues& values, OperationContext& context);
};

// Every operation, in the order --help lists them.
const std::vector<PictureOperation>& PictureOperations();
const PictureOperation* FindPictureOperation(std::string_view name);

// The values as NAME=VALUE takes them, e.g. "RADIUS,ITERATIONS,SPACE", "FACTOR[,fast]" or
// "R,G,B[,A],SPACE"; empty for an operation without parameters.
std::string ValueForm(const PictureOperation& operation);

// What a dialog says to text that is not a value of the parameter's kind ("Please enter a
// number.") and to a value outside its range ("Please enter an integer between 1 and 50.").
std::string NotAValueText(const OperationParameter& parameter);
std::string OutOfRangeText(const OperationParameter& parameter);

// Reads the text typed for the parameter: its value, or nothing with the text a dialog refuses
// it with in `refusal`. A switch reads its own word as ticked.
std::optional<ParameterValue> ReadParameter(const OperationParameter& parameter,
                                            std::string_view text, std::string& refusal);

// An operation read from "NAME" or "NAME=VALUE", the values separated by commas.
struct OperationRequest {
    const PictureOperation* operation = nullptr;
    ParameterValues values;
    // Why the text was refused, empty when it was read: an unknown name, values that do not fit
    // the value form, or "PARAMETER: " and the text a dialog refuses the value with.
    std::string refusal;

    bool ok() const { return refusal.empty(); }
};
OperationRequest ParsePictureOperation(std::string_view text);

}  // namespace pagemoor
