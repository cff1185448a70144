#include "cli/picture_ops.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace pagemoor::cli {
namespace {

// Splits "A,B,C" at the commas.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    while (true) {
        const auto comma = text.find(',');
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(comma + 1);
    }
}

std::optional<float> ParseFloat(std::string_view text) {
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

struct OpResult {
    bool usage = false;
    std::string message;
};

OpResult Usage(std::string message) {
    return {true, std::move(message)};
}

// The kit's own reason when it refused.
OpResult Done(bool ok, const CxImage& image) {
    return ok ? OpResult{} : OpResult{false, image.GetLastError()};
}

OpResult Resample(std::string_view value, CxImage& image) {
    const auto fields = Fields(value);
    const auto factor = ParseFloat(fields[0]);
    const bool fast = fields.size() == 2 && fields[1] == "fast";
    if (!factor || *factor <= 0 || fields.size() > 2 || (fields.size() == 2 && !fast)) {
        return Usage("resample takes FACTOR or FACTOR,fast with a factor above 0");
    }
    // The editor's arithmetic: the integer size times the single-precision factor, truncated.
    const double width = std::trunc(image.GetWidth() * static_cast<double>(*factor));
    const double height = std::trunc(image.GetHeight() * static_cast<double>(*factor));
    if (width < 1 || height < 1 || width > 1e9 || height > 1e9) {
        return {false, "resampling by " + std::string(fields[0]) + " leaves no picture of " +
                           std::to_string(image.GetWidth()) + " x " +
                           std::to_string(image.GetHeight()) + " pixels"};
    }
    return Done(image.Resample(static_cast<int>(width), static_cast<int>(height), fast ? 1 : 0),
                image);
}

OpResult Crop(std::string_view value, CxImage& image) {
    const auto fields = Fields(value);
    std::vector<int> box;
    for (const std::string_view field : fields) {
        if (const auto number = ParseInt(field)) {
            box.push_back(*number);
        }
    }
    if (fields.size() != 4 || box.size() != 4) {
        return Usage("crop takes L,T,R,B in pixels, counted from the top-left corner");
    }
    return Done(image.Crop(box[0], box[1], box[2], box[3]), image);
}

OpResult Rotate(std::string_view value, CxImage& image) {
    const auto degrees = ParseFloat(value);
    if (!degrees) {
        return Usage("rotate takes an angle in degrees");
    }
    return Done(image.Rotate(*degrees), image);
}

struct PictureOp {
    const char* name;
    const char* valueForm;  // nullptr for operations without a value
    OpResult (*withValue)(std::string_view, CxImage&);
    bool (CxImage::*plain)();
};

const PictureOp kOps[] = {
    {"mirror", nullptr, nullptr, &CxImage::Mirror},
    {"flip", nullptr, nullptr, &CxImage::Flip},
    {"rotate-left", nullptr, nullptr, &CxImage::RotateLeft},
    {"rotate-right", nullptr, nullptr, &CxImage::RotateRight},
    {"rotate", "DEG", &Rotate, nullptr},
    {"resample", "FACTOR[,fast]", &Resample, nullptr},
    {"crop", "L,T,R,B", &Crop, nullptr},
};

}  // namespace

std::string ApplyPictureOp(std::string_view op, CxImage& image, bool& usage) {
    const auto equals = op.find('=');
    const std::string_view name = op.substr(0, equals);
    for (const PictureOp& entry : kOps) {
        if (name != entry.name) {
            continue;
        }
        OpResult result;
        if (entry.valueForm == nullptr) {
            result = equals == std::string_view::npos
                         ? Done((image.*entry.plain)(), image)
                         : Usage(std::string(name) + " takes no value");
        } else if (equals == std::string_view::npos) {
            result =
                Usage(std::string(name) + " needs a value: " + entry.name + "=" + entry.valueForm);
        } else {
            result = entry.withValue(op.substr(equals + 1), image);
        }
        usage = result.usage;
        if (!result.usage && !result.message.empty()) {
            result.message = std::string(name) + ": " + result.message;
        }
        return result.message;
    }
    usage = true;
    return "unknown operation '" + std::string(name) + "'";
}

std::string PictureOpsHelp() {
    std::string help;
    for (const PictureOp& entry : kOps) {
        help += help.empty() ? "" : ", ";
        help += entry.name;
        if (entry.valueForm != nullptr) {
            help += std::string("=") + entry.valueForm;
        }
    }
    return help;
}

}  // namespace pagemoor::cli
