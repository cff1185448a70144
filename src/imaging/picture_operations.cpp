/*
 * Holds the table of picture operations and turns typed text into values that its commands can run
 * with. ParsePictureOperation splits the text at the first '=', finds the table entry and passes
 * each field to ReadParameter, which checks it against the parameter's kind and limits. The
 * accepted values land at the same index as their parameter, and the entry's run function fetches
 * them by that index through F, I, B and On. These convert without checking, so values must have
 * been read before run is called. The refusal texts are built from the same limits that
 * ReadParameter tests.
 */
#include "imaging/picture_operations.h"

#include "imaging/picture_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace pagemoor {

namespace {

using Kind = ParameterKind;

constexpr double kUnbounded = OperationParameter::kUnbounded;

// A parameter whose values are accepted from `lowest` to `highest`.
OperationParameter Ranged(Kind kind, const char* name, const char* form, double preset,
                          double lowest, double highest) {
    // The limits are set after construction because the constructor takes only the preset; a
    // parameter built without this step keeps the open limits of its default members.
    OperationParameter parameter(name, form, kind, preset);
    parameter.lowest = lowest;
    parameter.highest = highest;
    return parameter;
}

OperationParameter Number(const char* name, const char* form, double preset,
                          double lowest = -kUnbounded, double highest = kUnbounded) {
    return Ranged(Kind::Number, name, form, preset, lowest, highest);
}

// A number that must be above `lowest`.
OperationParameter NumberAbove(const char* name, const char* form, double preset, double lowest) {
    // The upper limit stays open here. With `lowest` 0, as for the resample factor, 0 itself is
    // refused and 0.001 is accepted.
    OperationParameter parameter = Number(name, form, preset, lowest);
    parameter.lowestExcluded = true;
    return parameter;
}

OperationParameter Integer(const char* name, const char* form, double preset,
                           double lowest = -kUnbounded, double highest = kUnbounded) {
    return Ranged(Kind::Integer, name, form, preset, lowest, highest);
}

OperationParameter Byte(const char* name, const char* form, double preset) {
    return Ranged(Kind::Byte, name, form, preset, 0, 255);
}

OperationParameter Choice(const char* name, const char* form, double preset,
                          std::vector<int> choices) {
    OperationParameter parameter(name, form, Kind::Choice, preset);
    parameter.choices = std::move(choices);
    return parameter;
}

OperationParameter Switch(const char* word, bool ticked) {
    // The word serves as both name and form, so messages show exactly what has to be typed.
    // `ticked` sets only what a dialog starts with: ParsePictureOperation does not look at
    // presets, so "resample=2" runs with fast off although its preset is on.
    OperationParameter parameter(word, word, Kind::Switch, ticked ? 1.0 : 0.0);
    parameter.optional = true;
    return parameter;
}

OperationParameter File(const char* name, const char* form, bool optional = false) {
    OperationParameter parameter(name, form, Kind::File);
    parameter.optional = optional;
    return parameter;
}

OperationParameter ColourSpace() {
    return Choice("colour space", "SPACE", 0, {0, 1, 2, 3, 4});
}

// The repair smooths each channel by an explicit step of a curvature flow, which is stable only
// for a radius from 0 to 0.25: in a flat area the step is the five-point heat step, and the
// pattern that alternates from pixel to pixel is multiplied by 1 - 8 * radius every iteration.
// Above 0.25 that pattern grows instead of fading, into noise; where the picture has edges the
// step is smaller, so flat areas set the limit. A negative radius sharpens noise at every step.
constexpr double kRepairStableRadius = 0.25;

float F(const ParameterValues& values, std::size_t i) {
    // Narrows to the single precision the kit calls take; the limits were tested on the double
    // before this.
    return static_cast<float>(values[i].number);
}

int I(const ParameterValues& values, std::size_t i) {
    // Exact for integers, bytes and choices: ReadParameter parsed them as int, and a double holds
    // each 32-bit int without rounding.
    return static_cast<int>(values[i].number);
}

std::uint8_t B(const ParameterValues& values, std::size_t i) {
    // Meant for Byte parameters, whose limits of 0 and 255 make the value fit; any other kind
    // could be cut off or wrap here.
    return static_cast<std::uint8_t>(values[i].number);
}

bool On(const ParameterValues& values, std::size_t i) {
    return values[i].number != 0;
}

template <Status (CxImage::*plain)()>
Status Plain(CxImage& image, const ParameterValues&, OperationContext&) {
    // The method is a template argument, so each instance is an ordinary function that fits the
    // table's function pointer. Only a method of exactly this signature can be named; one with
    // parameters, even defaulted ones, needs a lambda in the table.
    return (image.*plain)();
}

template <Convolution convolution>
Status Convolve(CxImage& image, const ParameterValues&, OperationContext&) {
    return ApplyConvolution(image, convolution);
}

template <Status (CxImage::*window)(int)>
Status Window(CxImage& image, const ParameterValues& values, OperationContext&) {
    return (image.*window)(I(values, 0));
}

template <int brightness, int contrast>
Status FixedLight(CxImage& image, const ParameterValues&, OperationContext&) {
    return image.Light(brightness, contrast);
}

std::vector<PictureOperation> MakeOperations() {
    // The indexes used in each lambda follow the order of that entry's parameter list, so
    // inserting or moving a parameter means renumbering them. The compiler does not notice a
    // mismatch. The lambdas capture nothing, because run is a plain function pointer and a
    // capturing lambda does not convert to one.
    return {
        {"mirror", {}, &Plain<&CxImage::Mirror>},
        {"flip", {}, &Plain<&CxImage::Flip>},
        {"negative", {}, &Plain<&CxImage::Negative>},
        {"rotate-left", {}, &Plain<&CxImage::RotateLeft>},
        {"rotate-right", {}, &Plain<&CxImage::RotateRight>},
        {"rotate",
         {Number("angle", "DEG", 12.345)},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             return image.Rotate(F(v, 0));
         }},
        {"resample",
         {NumberAbove("factor", "FACTOR", 2.0, 0), Switch("fast", true)},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             return ResampleByFactor(image, F(v, 0), On(v, 1));
         }},
        {"crop",
         {Integer("left", "L", 0), Integer("top", "T", 0), Integer("right", "R", 0),
          Integer("bottom", "B", 0)},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             return image.Crop(I(v, 0), I(v, 1), I(v, 2), I(v, 3));
         }},
        {"grayscale", {}, &Plain<&CxImage::GrayScale>},
        {"dither",
         {Choice("method", "0|1", 0, {0, 1})},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             return image.Dither(I(v, 0));
         }},
        {"decrease-bpp",
         {Choice("bits", "1|4|8", 4, {1, 4, 8}), Switch("diffuse", false),
          Switch("optimized", true)},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             // Index 0 is the depth, 1 the diffuse switch and 2 the optimized switch.
             // "decrease-bpp=8,diffuse" gives 8, true, false.
             return DecreaseBppCommand(image, I(v, 0), On(v, 1), On(v, 2));
         }},
        {"increase-bpp",
         {Choice("bits", "4|8|24", 24, {4, 8, 24})},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             return image.IncreaseBpp(I(v, 0));
         }},
        {"threshold",
         {[] {
             // Built by a lambda called on the spot, since Byte has no argument for presetOf. The
             // 0 is the plain preset, there for code that does not ask presetOf.
             OperationParameter level = Byte("level", "LEVEL", 0);
             level.presetOf = [](const CxImage& image) {
                 return static_cast<double>(ThresholdPreset(image));
             };
             return level;
         }()},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             return image.Threshold(B(v, 0));
         }},
        {"colorize",
         {Byte("hue", "HUE", 12), Byte("saturation", "SAT", 50)},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             return image.Colorize(B(v, 0), B(v, 1));
         }},
        {"shift-rgb",
         {Integer("red", "R", 50), Integer("green", "G", 0), Integer("blue", "B", -50)},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             return image.ShiftRGB(I(v, 0), I(v, 1), I(v, 2));
         }},
        {"gamma",
         {Number("correction", "G", 1.23)},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             return image.Gamma(F(v, 0));
         }},
        {"lighten", {}, &FixedLight<20, 0>},
        {"darken", {}, &FixedLight<-20, 0>},
        {"contrast", {}, &FixedLight<0, 120>},
        {"light",
         {Integer("brightness", "BRIGHTNESS", 0), Integer("contrast", "CONTRAST", 0)},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             return image.Light(I(v, 0), I(v, 1));
         }},
        {"noise",
         {Integer("level", "LEVEL", 50)},
         [](CxImage& image, const ParameterValues& v, OperationContext& context) {
             // The noise source belongs to the caller's context and not to this call, so its state
             // carries over to the next noise operation run with the same context.
             return image.Noise(I(v, 0), context.noise);
         }},
        {"median", {Integer("size", "K", 3, 1, 64)}, &Window<&CxImage::Median>},
        {"erode", {Integer("size", "K", 2, 1, 64)}, &Window<&CxImage::Erode>},
        {"dilate", {Integer("size", "K", 2, 1, 64)}, &Window<&CxImage::Dilate>},
        {"blur", {}, &Convolve<Convolution::Blur>},
        {"soften", {}, &Convolve<Convolution::Soften>},
        {"sharpen", {}, &Convolve<Convolution::Sharpen>},
        {"edge", {}, &Convolve<Convolution::Edge>},
        {"emboss", {}, &Convolve<Convolution::Emboss>},
        {"pseudo-colors",
         {},
         [](CxImage& image, const ParameterValues&, OperationContext&) {
             return PseudoColors(image);
         }},
        {"repair",
         {Number("radius", "RADIUS", 0.25, 0, kRepairStableRadius),
          Integer("iterations", "ITERATIONS", 2, 1, 50), ColourSpace()},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             return image.Repair(F(v, 0), I(v, 1), I(v, 2));
         }},
        {"combine",
         {File("red source", "R"), File("green source", "G"), File("blue source", "B"),
          File("alpha source", "A", true), ColourSpace()},
         [](CxImage& image, const ParameterValues& v, OperationContext&) {
             // When the alpha source is left out, v[3] keeps its empty text, which
             // CombineFromFiles takes as no alpha. The colour space stays at index 4 either way.
             return CombineFromFiles(image, {v[0].text, v[1].text, v[2].text, v[3].text, I(v, 4)});
         }},
    };
}

// A number as the messages show it: 0.25, 50, -255.
std::string Show(double value) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, which keeps the text well within
    // the buffer. A limit with more digits would be shown rounded: 1234567 becomes 1.23457e+06.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool Bounded(double value) {
    // Limits of 1e300 or beyond, in either direction, count as open and are not named in messages.
    return std::fabs(value) < kUnbounded;
}

// The choices as "1, 4 or 8".
std::string ChoiceList(const std::vector<int>& choices) {
    std::string list;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // The separator goes before each number but the first, and the last one gets " or ": for
        // 4, 8, 24 the list grows as "4", "4, 8", "4, 8 or 24".
        list += i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ";
        list += std::to_string(choices[i]);
    }
    return list;
}

bool Contiguous(const std::vector<int>& choices) {
    for (std::size_t i = 1; i < choices.size(); ++i) {
        // Each choice must be one more than the choice before it: 0, 1, 2, 3, 4 passes, while 1,
        // 4, 8 fails at 4.
        if (choices[i] != choices[i - 1] + 1) {
            return false;
        }
    }
    // An empty list is not contiguous, so OutOfRangeText can call front() and back() after a true
    // result.
    return !choices.empty();
}

// A whole number written out as one: an optional minus sign and digits, however many.
bool LooksWhole(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Splits "A,B,C" at the commas.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    while (true) {
        // Empty fields are kept: "A,,C" gives three fields and an empty text gives one empty
        // field, so a missing value shows up later as a refusal. The views point into the caller's
        // text, which must outlive them.
        const auto comma = text.find(',');
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

const std::vector<PictureOperation>& PictureOperations() {
    // Built on the first call and not changed afterwards, so the pointers that
    // FindPictureOperation returns stay valid for as long as the table does.
    static const std::vector<PictureOperation> operations = MakeOperations();
    return operations;
}

const PictureOperation* FindPictureOperation(std::string_view name) {
    for (const PictureOperation& operation : PictureOperations()) {
        // The match is exact, including case. The first match wins, so a second entry with the
        // same name could not be reached.
        if (name == operation.name) {
            return &operation;
        }
    }
    return nullptr;
}

std::string ValueForm(const PictureOperation& operation) {
    std::string form;
    for (const OperationParameter& parameter : operation.parameters) {
        // The comma is part of the piece, so that it ends up inside the brackets of an optional
        // one: after "FACTOR", the piece ",fast" is added as "[,fast]". The first piece gets no
        // comma.
        std::string part = form.empty() ? "" : ",";
        part += parameter.form;
        form += parameter.optional ? "[" + part + "]" : part;
    }
    return form;
}

std::string NotAValueText(const OperationParameter& parameter) {
    switch (parameter.kind) {
    case Kind::Number:
        return "Please enter a number.";
    case Kind::Integer:
    case Kind::Choice:
        return "Please enter an integer.";
    case Kind::Byte:
        // A byte has one text for both refusals. This function and OutOfRangeText call each other
        // for different kinds, so a kind must not be forwarded in both directions, or the calls
        // would not end.
        return OutOfRangeText(parameter);
    case Kind::Switch:
        return "Please enter " + std::string(parameter.form) + " or leave it out.";
    case Kind::File:
        return "Please select files.";
    }
    return {};
}

std::string OutOfRangeText(const OperationParameter& parameter) {
    switch (parameter.kind) {
    case Kind::Number:
    case Kind::Integer: {
        const std::string what = parameter.kind == Kind::Number ? "a number" : "an integer";
        if (Bounded(parameter.lowest) && Bounded(parameter.highest)) {
            return "Please enter " + what + " between " + Show(parameter.lowest) + " and " +
                   Show(parameter.highest) + ".";
        }
        if (Bounded(parameter.lowest)) {
            return "Please enter " + what +
                   (parameter.lowestExcluded ? " greater than " : " of at least ") +
                   Show(parameter.lowest) + ".";
        }
        if (Bounded(parameter.highest)) {
            return "Please enter " + what + " of at most " + Show(parameter.highest) + ".";
        }
        // With both ends open there is no limit to name, so the plain text for the kind is used.
        return NotAValueText(parameter);
    }
    case Kind::Byte:
        return "Please enter an integer between 0 and 255.";
    case Kind::Choice:
        // A run of choices is described by its ends, so 0 to 4 reads "between 0 and 4"; choices
        // with gaps, such as 1, 4 and 8, are listed one by one.
        if (Contiguous(parameter.choices)) {
            return "Please enter an integer between " + std::to_string(parameter.choices.front()) +
                   " and " + std::to_string(parameter.choices.back()) + ".";
        }
        return "Please enter " + ChoiceList(parameter.choices) + ".";
    case Kind::Switch:
    case Kind::File:
        return NotAValueText(parameter);
    }
    return {};
}

std::optional<ParameterValue> ReadParameter(const OperationParameter& parameter,
                                            std::string_view text, std::string& refusal) {
    const auto refuse = [&](std::string why) -> std::optional<ParameterValue> {
        refusal = std::move(why);
        return std::nullopt;
    };
    const char* const begin = text.data();
    const char* const end = text.data() + text.size();
    switch (parameter.kind) {
    case Kind::Number: {
        double value = 0;
        const auto [stop, error] = std::from_chars(begin, end, value);
        // from_chars stops at the first character it cannot use, so "2x" is caught by stop != end.
        // It also reads "inf" and "nan" as values, which isfinite turns away; a NaN would
        // otherwise pass both limit tests below, as its comparisons are false.
        if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
            return refuse(NotAValueText(parameter));
        }
        const bool low =
            parameter.lowestExcluded ? value <= parameter.lowest : value < parameter.lowest;
        if (low || value > parameter.highest) {
            return refuse(OutOfRangeText(parameter));
        }
        return ParameterValue{value, {}};
    }
    case Kind::Integer:
    case Kind::Byte:
    case Kind::Choice: {
        int value = 0;
        const auto [stop, error] = std::from_chars(begin, end, value);
        // A whole number too long for int is still a number, so "99999999999" gets the range text.
        // With "99999999999x", from_chars reports the same error, but LooksWhole is false and the
        // text for a non-number follows. This test must come first, because the next one refuses
        // any error.
        if (error == std::errc::result_out_of_range && LooksWhole(text)) {
            return refuse(OutOfRangeText(parameter));
        }
        if (text.empty() || error != std::errc() || stop != end) {
            return refuse(NotAValueText(parameter));
        }
        // Only a Choice looks at its list; Integer and Byte use the limits, which for Byte were
        // set to 0 and 255 when the parameter was built.
        const bool inRange = parameter.kind == Kind::Choice
                                 ? std::find(parameter.choices.begin(), parameter.choices.end(),
                                             value) != parameter.choices.end()
                                 : value >= parameter.lowest && value <= parameter.highest;
        if (!inRange) {
            return refuse(OutOfRangeText(parameter));
        }
        return ParameterValue{static_cast<double>(value), {}};
    }
    case Kind::Switch:
        if (text != parameter.form) {
            return refuse(NotAValueText(parameter));
        }
        return ParameterValue{1, {}};
    case Kind::File:
        // Only an empty path is refused here. Whether the file can be read comes out when the
        // operation runs.
        if (text.empty()) {
            return refuse(NotAValueText(parameter));
        }
        return ParameterValue{0, std::string(text)};
    }
    return refuse(NotAValueText(parameter));
}

OperationRequest ParsePictureOperation(std::string_view text) {
    OperationRequest request;
    const auto equals = text.find('=');
    // Without an '=' substr takes the whole text as the name. Only the first '=' separates, so a
    // file path among the values may contain another.
    const std::string name(text.substr(0, equals));
    request.operation = FindPictureOperation(name);
    const PictureOperation* operation = request.operation;
    if (operation == nullptr) {
        request.refusal = "unknown operation '" + name + "'";
        return request;
    }
    const std::vector<OperationParameter>& parameters = operation->parameters;
    // A bare name is complete only for an operation without parameters; it returns here with no
    // values and no refusal. An operation with parameters always needs '=', since presets are not
    // filled in.
    if (parameters.empty() || equals == std::string_view::npos) {
        if (!parameters.empty()) {
            request.refusal = name + " needs a value: " + name + "=" + ValueForm(*operation);
        } else if (equals != std::string_view::npos) {
            request.refusal = name + " takes no value";
        }
        return request;
    }
    // Each slot starts with number 0 and empty text, which is what an unticked switch or a
    // left-out file keeps. The switch loop below relies on the 0 to tell which switches it has not
    // seen yet.
    request.values.resize(parameters.size());

    // Switches are words after the other values, in any order, each at most once.
    std::vector<std::string_view> fields = Fields(text.substr(equals + 1));
    bool matched = true;
    // Takes switch words off the end until the last field is not one. For "8,optimized,diffuse" it
    // removes "diffuse", then "optimized", and stops at "8". A repeated word does not match twice,
    // because its number is already 1; it stays among the fields and makes the count below wrong,
    // so "resample=2,fast,fast" is refused.
    while (matched && !fields.empty()) {
        matched = false;
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].kind == Kind::Switch && request.values[i].number == 0 &&
                fields.back() == parameters[i].form) {
                request.values[i].number = 1;
                fields.pop_back();
                matched = true;
                break;
            }
        }
    }
    // The other values in order; the optional ones are either all given or all left out.
    std::size_t given = 0;
    // For combine, `given` comes to 5 and `required` to 4; for an operation without an optional
    // file the two are equal.
    std::size_t required = 0;
    for (const OperationParameter& parameter : parameters) {
        if (parameter.kind != Kind::Switch) {
            ++given;
            required += parameter.optional ? 0 : 1;
        }
    }
    // Any other count is refused before a value is read, which also keeps fields[field++] below
    // within the vector.
    if (fields.size() != given && fields.size() != required) {
        request.refusal = name + " takes " + ValueForm(*operation);
        return request;
    }
    const bool withOptional = fields.size() == given;
    std::size_t field = 0;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const OperationParameter& parameter = parameters[i];
        // `field` moves on only for parameters that take a field, while `i` counts them all. With
        // the four fields of "combine=r.png,g.png,b.png,0" the alpha source at index 3 is skipped,
        // and the last field goes to the colour space at index 4.
        if (parameter.kind == Kind::Switch || (parameter.optional && !withOptional)) {
            continue;
        }
        std::string why;
        const std::optional<ParameterValue> value = ReadParameter(parameter, fields[field++], why);
        if (!value) {
            // The first refused value ends the reading. The operation and the values read so far
            // stay in the request, so callers must check ok() before using them.
            request.refusal = std::string(parameter.name) + ": " + why;
            return request;
        }
        request.values[i] = *value;
    }
    return request;
}

}  // namespace pagemoor
