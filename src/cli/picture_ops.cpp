/*
 * Turns texts such as "rotate=45" into functions that can be run on a picture later.
 * ParsePictureOp finds the name in the table kOps, then either wraps the entry's plain function or
 * hands the text after '=' to the entry's parser. A parser checks the value at once and captures
 * the parsed numbers by value, so a malformed value is reported without a picture at hand and the
 * function does not depend on the text it came from. The table also feeds PictureOpsHelp, so a new
 * entry shows up in the help by itself.
 */
#include "cli/picture_ops.h"

#include "imaging/picture_commands.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace pagemoor::cli {
namespace {

// Splits "A,B,C" at the commas.
std::vector<std::string_view> Fields(std::string_view text) {
    // The fields are views into the caller's text and must not outlive it. There is at least one
    // field, even for an empty text, so callers may use fields[0] and fields.back() without a
    // test. Empty fields are kept: "4,,2" gives "4", "" and "2", and "4," gives "4" and "".
    std::vector<std::string_view> fields;
    while (true) {
        const auto comma = text.find(',');
        // Without another comma the position is npos, and substr then takes all that is left.
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(comma + 1);
    }
}

// Reads the whole text as one finite number or gives nothing. from_chars ignores the locale, so
// the decimal sign is always a point, and it accepts neither leading spaces nor a plus sign. For
// "1.5x" it stops at the x, which the comparison with the end catches; "inf" and "nan" are read
// without an error, so isfinite has to refuse them.
std::optional<float> ParseFloat(std::string_view text) {
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Like ParseFloat but for integers, with both bounds included. A number too large for an int, such
// as 99999999999, sets ec and is refused rather than cut down.
std::optional<int> ParseInt(std::string_view text, int lowest = INT32_MIN,
                            int highest = INT32_MAX) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

// Integers separated by commas, each within its range; empty when any is missing or wrong.
std::vector<int> ParseInts(std::string_view text,
                           std::initializer_list<std::pair<int, int>> ranges) {
    const auto fields = Fields(text);
    // An empty result stands for failure, so callers must ask for at least one number. The count
    // has to match exactly: "1,2" and "1,2,3,4" both fail where three ranges are given.
    if (fields.size() != ranges.size()) {
        return {};
    }
    std::vector<int> values;
    // Moves along with the fields, so that each number is checked against the range at its own
    // position.
    auto range = ranges.begin();
    for (const std::string_view field : fields) {
        const auto value = ParseInt(field, range->first, range->second);
        if (!value) {
            return {};
        }
        values.push_back(*value);
        ++range;
    }
    return values;
}

using Apply = std::function<bool(CxImage&)>;

// A result with a message and no function: the text was wrong and there is nothing to run.
PictureOp Usage(std::string message) {
    return {nullptr, std::move(message)};
}

// A result with a function and an empty message; ParsePictureOp takes an empty usage as a sign of
// success.
PictureOp Run(Apply apply) {
    return {std::move(apply), {}};
}

constexpr std::pair<int, int> kByte{0, 255};
// The full range of int, for values where only the form is checked here and the picture operation
// gets whatever number was typed.
constexpr std::pair<int, int> kAny{INT32_MIN, INT32_MAX};
constexpr std::pair<int, int> kSpace{0, 4};

PictureOp Rotate(std::string_view value) {
    const auto degrees = ParseFloat(value);
    if (!degrees) {
        return Usage("rotate takes an angle in degrees");
    }
    // The init-capture copies the number out of the optional, which is gone by the time the
    // function runs.
    return Run([degrees = *degrees](CxImage& image) { return image.Rotate(degrees); });
}

PictureOp Resample(std::string_view value) {
    const auto fields = Fields(value);
    const auto factor = ParseFloat(fields[0]);
    const bool fast = fields.size() == 2 && fields[1] == "fast";
    // A second field must be exactly "fast". "0.5,fast" gives factor 0.5 with fast set, while
    // "0.5,slow", "0.5," and "0.5,fast,fast" are refused, as are zero and negative factors.
    if (!factor || *factor <= 0 || fields.size() > 2 || (fields.size() == 2 && !fast)) {
        return Usage("resample takes FACTOR or FACTOR,fast with a factor above 0");
    }
    return Run(
        [factor = *factor, fast](CxImage& image) { return ResampleByFactor(image, factor, fast); });
}

// The box cannot be compared with the picture's size here, because no picture is known while the
// text is read. That is left to CxImage::Crop when the function runs.
PictureOp Crop(std::string_view value) {
    const auto box = ParseInts(value, {kAny, kAny, kAny, kAny});
    if (box.empty()) {
        return Usage("crop takes L,T,R,B in pixels, counted from the top-left corner");
    }
    return Run([box](CxImage& image) { return image.Crop(box[0], box[1], box[2], box[3]); });
}

PictureOp Dither(std::string_view value) {
    const auto method = ParseInt(value, 0, 1);
    if (!method) {
        return Usage("dither takes 0 (Floyd-Steinberg) or 1 (ordered)");
    }
    return Run([method = *method](CxImage& image) { return image.Dither(method); });
}

PictureOp DecreaseBpp(std::string_view value) {
    const auto fields = Fields(value);
    const auto bits = ParseInt(fields[0]);
    bool diffuse = false;
    bool optimized = false;
    bool known = true;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        // A word other than "diffuse" picks the optimized flag, even an unknown one; the next line
        // then clears known, so the wrongly set flag is never used. Testing the flag before
        // setting it also catches repeats: in "8,diffuse,diffuse" the second word finds diffuse
        // already true. The two words may come in either order.
        bool& flag = fields[i] == "diffuse" ? diffuse : optimized;
        known = known && (fields[i] == "diffuse" || fields[i] == "optimized") && !flag;
        flag = true;
    }
    if (!bits || (*bits != 1 && *bits != 4 && *bits != 8) || !known) {
        return Usage("decrease-bpp takes 1, 4 or 8, then optionally ,diffuse and ,optimized");
    }
    return Run([bits = *bits, diffuse, optimized](CxImage& image) {
        return DecreaseBppCommand(image, bits, diffuse, optimized);
    });
}

PictureOp IncreaseBpp(std::string_view value) {
    const auto bits = ParseInt(value);
    if (!bits || (*bits != 4 && *bits != 8 && *bits != 24)) {
        return Usage("increase-bpp takes 4, 8 or 24");
    }
    return Run([bits = *bits](CxImage& image) { return image.IncreaseBpp(bits); });
}

PictureOp Threshold(std::string_view value) {
    const auto level = ParseInt(value, 0, 255);
    if (!level) {
        return Usage("threshold takes a level from 0 to 255");
    }
    // The cast loses nothing, since ParseInt has already limited the level to 0 to 255.
    return Run([level = static_cast<std::uint8_t>(*level)](CxImage& image) {
        return image.Threshold(level);
    });
}

PictureOp Colorize(std::string_view value) {
    const auto values = ParseInts(value, {kByte, kByte});
    if (values.empty()) {
        return Usage("colorize takes HUE,SATURATION, each from 0 to 255");
    }
    // Both values were checked against kByte, so they fit the narrower type.
    return Run([values](CxImage& image) {
        return image.Colorize(static_cast<std::uint8_t>(values[0]),
                              static_cast<std::uint8_t>(values[1]));
    });
}

PictureOp ShiftRgb(std::string_view value) {
    const auto values = ParseInts(value, {kAny, kAny, kAny});
    if (values.empty()) {
        return Usage("shift-rgb takes R,G,B, three whole amounts");
    }
    return Run(
        [values](CxImage& image) { return image.ShiftRGB(values[0], values[1], values[2]); });
}

PictureOp Gamma(std::string_view value) {
    const auto gamma = ParseFloat(value);
    if (!gamma) {
        return Usage("gamma takes a correction, such as 1.23");
    }
    return Run([gamma = *gamma](CxImage& image) { return image.Gamma(gamma); });
}

PictureOp Light(std::string_view value) {
    const auto values = ParseInts(value, {kAny, kAny});
    if (values.empty()) {
        return Usage("light takes BRIGHTNESS,CONTRAST, two whole numbers");
    }
    return Run([values](CxImage& image) { return image.Light(values[0], values[1]); });
}

PictureOp Noise(std::string_view value) {
    const auto level = ParseInt(value);
    if (!level) {
        return Usage("noise takes a whole level, such as 50");
    }
    return Run([level = *level](CxImage& image) { return image.Noise(level); });
}

// median=K, erode=K, dilate=K.
template <bool (CxImage::*window)(int)>
PictureOp Window(std::string_view value) {
    // The operation is a template argument, not a captured value, so each instance is an ordinary
    // function whose address fits Entry::parse.
    const auto size = ParseInt(value, 1, 64);
    if (!size) {
        // The message leaves out the name because three operations share it. ParsePictureOp puts
        // the name in front, so "median=0" is answered with "median takes a window size from 1 to
        // 64 pixels".
        return Usage("takes a window size from 1 to 64 pixels");
    }
    return Run([size = *size](CxImage& image) { return (image.*window)(size); });
}

// The second and third fields are read only when there are exactly three; otherwise both optionals
// stay empty and the common test below refuses the text. "2.5,10,1" means radius 2.5, 10
// iterations and colour space 1 (HSL), while "2.5,10" fails.
PictureOp Repair(std::string_view value) {
    const auto fields = Fields(value);
    const auto radius = ParseFloat(fields[0]);
    // The editor's dialog takes 1 to 50 iterations.
    const auto iterations = fields.size() == 3 ? ParseInt(fields[1], 1, 50) : std::nullopt;
    const auto space = fields.size() == 3 ? ParseInt(fields[2], 0, 4) : std::nullopt;
    if (!radius || !iterations || !space) {
        return Usage("repair takes RADIUS,ITERATIONS,SPACE with 1 to 50 iterations and a colour "
                     "space from 0 to 4 (RGB, HSL, YUV, YIQ, XYZ)");
    }
    return Run([radius = *radius, iterations = *iterations, space = *space](CxImage& image) {
        return image.Repair(radius, iterations, space);
    });
}

PictureOp Combine(std::string_view value) {
    const auto fields = Fields(value);
    // The colour space is the last field whether or not an alpha file is given, so it is read from
    // the back. Five fields mean that the fourth is the alpha file; with four, alpha stays empty.
    // As commas separate the fields, a file name cannot contain one.
    const auto space = ParseInt(fields.back(), 0, 4);
    if ((fields.size() != 4 && fields.size() != 5) || !space) {
        return Usage("combine takes R,G,B[,A],SPACE: three or four picture files and a colour "
                     "space from 0 to 4 (RGB, HSL, YUV, YIQ, XYZ)");
    }
    CombineSources sources;
    sources.red = fields[0];
    sources.green = fields[1];
    sources.blue = fields[2];
    sources.alpha = fields.size() == 5 ? std::string(fields[3]) : std::string();
    sources.colorSpace = *space;
    // The files are opened only when the function runs, so a missing one shows up as a failure of
    // apply and not as a usage message.
    return Run([sources](CxImage& image) { return CombineFromFiles(image, sources); });
}

// An entry has one of two forms. With a valueForm, parse is set and plain is null; without one it
// is the other way round. ParsePictureOp looks only at valueForm before calling the matching
// pointer, so an entry that mixes the forms would call a null function.
struct Entry {
    const char* name;
    const char* valueForm;  // nullptr for operations without a value
    PictureOp (*parse)(std::string_view);
    bool (*plain)(CxImage&);
};

// The order here is the order in the help text, and the first entry with a matching name wins, so
// names must be unique. The lambdas capture nothing, which is what lets them convert to the plain
// function pointer.
const Entry kOps[] = {
    {"mirror", nullptr, nullptr,
     [](CxImage& image) {
         return image.Mirror();
     }},
    {"flip", nullptr, nullptr,
     [](CxImage& image) {
         return image.Flip();
     }},
    {"negative", nullptr, nullptr,
     [](CxImage& image) {
         return image.Negative();
     }},
    {"rotate-left", nullptr, nullptr,
     [](CxImage& image) {
         return image.RotateLeft();
     }},
    {"rotate-right", nullptr, nullptr,
     [](CxImage& image) {
         return image.RotateRight();
     }},
    {"rotate", "DEG", &Rotate, nullptr},
    {"resample", "FACTOR[,fast]", &Resample, nullptr},
    {"crop", "L,T,R,B", &Crop, nullptr},
    {"grayscale", nullptr, nullptr,
     [](CxImage& image) {
         return image.GrayScale();
     }},
    {"dither", "0|1", &Dither, nullptr},
    {"decrease-bpp", "1|4|8[,diffuse][,optimized]", &DecreaseBpp, nullptr},
    {"increase-bpp", "4|8|24", &IncreaseBpp, nullptr},
    {"threshold", "LEVEL", &Threshold, nullptr},
    {"colorize", "HUE,SAT", &Colorize, nullptr},
    {"shift-rgb", "R,G,B", &ShiftRgb, nullptr},
    {"gamma", "G", &Gamma, nullptr},
    {"lighten", nullptr, nullptr,
     [](CxImage& image) {
         // A fixed preset, the same as "light=20,0"; darken and contrast below likewise match
         // "light=-20,0" and "light=0,120".
         return image.Light(20, 0);
     }},
    {"darken", nullptr, nullptr,
     [](CxImage& image) {
         return image.Light(-20, 0);
     }},
    {"contrast", nullptr, nullptr,
     [](CxImage& image) {
         return image.Light(0, 120);
     }},
    {"light", "BRIGHTNESS,CONTRAST", &Light, nullptr},
    {"noise", "LEVEL", &Noise, nullptr},
    {"median", "K", &Window<&CxImage::Median>, nullptr},
    {"erode", "K", &Window<&CxImage::Erode>, nullptr},
    {"dilate", "K", &Window<&CxImage::Dilate>, nullptr},
    {"blur", nullptr, nullptr,
     [](CxImage& image) {
         return ApplyConvolution(image, Convolution::Blur);
     }},
    {"soften", nullptr, nullptr,
     [](CxImage& image) {
         return ApplyConvolution(image, Convolution::Soften);
     }},
    {"sharpen", nullptr, nullptr,
     [](CxImage& image) {
         return ApplyConvolution(image, Convolution::Sharpen);
     }},
    {"edge", nullptr, nullptr,
     [](CxImage& image) {
         return ApplyConvolution(image, Convolution::Edge);
     }},
    {"emboss", nullptr, nullptr,
     [](CxImage& image) {
         return ApplyConvolution(image, Convolution::Emboss);
     }},
    {"pseudo-colors", nullptr, nullptr,
     [](CxImage& image) {
         return PseudoColors(image);
     }},
    {"repair", "RADIUS,ITERATIONS,SPACE", &Repair, nullptr},
    {"combine", "R,G,B[,A],SPACE", &Combine, nullptr},
};

}  // namespace

PictureOp ParsePictureOp(std::string_view text) {
    // Only the first '=' separates name and value, so a file name given to combine may contain
    // further ones. Without any '=' the name is the whole text.
    const auto equals = text.find('=');
    const std::string name(text.substr(0, equals));
    for (const Entry& entry : kOps) {
        // Whole names are compared, so "rotate-left" is not mistaken for "rotate".
        if (name != entry.name) {
            continue;
        }
        if (entry.valueForm == nullptr) {
            // Any '=' counts as a value here, even with nothing after it: "mirror" runs and
            // "mirror=" is refused.
            return equals == std::string_view::npos ? Run(entry.plain)
                                                    : Usage(name + " takes no value");
        }
        if (equals == std::string_view::npos) {
            return Usage(name + " needs a value: " + entry.name + "=" + entry.valueForm);
        }
        // For "rotate=" the parser gets an empty text and refuses it with its own message.
        PictureOp op = entry.parse(text.substr(equals + 1));
        // Searching backwards from position 0 tests only whether the message starts with the name.
        // Most parsers write it themselves; the shared Window message does not and gets it added
        // here.
        if (!op.usage.empty() && op.usage.rfind(name, 0) != 0) {
            op.usage = name + " " + op.usage;
        }
        return op;
    }
    return Usage("unknown operation '" + name + "'");
}

std::string PictureOpsHelp() {
    std::string help;
    for (const Entry& entry : kOps) {
        // The separator goes in front of each entry but the first, which leaves no comma at the
        // end. The result starts "mirror, flip, negative".
        help += help.empty() ? "" : ", ";
        help += entry.name;
        if (entry.valueForm != nullptr) {
            help += std::string("=") + entry.valueForm;
        }
    }
    return help;
}

}  // namespace pagemoor::cli
