#include "cli/command.h"
#include "cli/picture_ops.h"
#include "imaging/file_types.h"
#include "imaging/ximage.h"

namespace pagemoor::cli {
namespace {

int RunConvert(const Arguments& args, Context& context) {
    const std::string& in = args.positional[0];
    const std::string& out = args.positional[1];
    ImageFormat outFormat = ImageFormat::Unknown;
    if (!FormatFromExtension(out, outFormat)) {
        return context.Usage(out + ": the name must end in a picture type (.bmp, .jpg, .png, "
                                   ".gif, .tif, .tga, .pcx or .ico)");
    }
    const auto found = args.options.find("--op");
    const std::vector<std::string> none;
    const std::vector<std::string>& ops = found == args.options.end() ? none : found->second;

    // Wrong operation texts are usage errors, found before any work is done.
    std::vector<PictureOp> parsed;
    for (const std::string& op : ops) {
        parsed.push_back(ParsePictureOp(op));
        if (!parsed.back().usage.empty()) {
            return context.Usage("--op " + op + ": " + parsed.back().usage);
        }
    }

    ImageFormat inFormat = ImageFormat::Unknown;
    FormatFromExtension(in, inFormat);
    CxImage image;
    if (!image.Load(in, inFormat)) {
        return context.Fail(image.GetLastError());
    }
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (!parsed[i].apply(image)) {
            const std::string& op = ops[i];
            return context.Fail(op.substr(0, op.find('=')) + ": " + image.GetLastError());
        }
    }
    if (!image.Save(out, outFormat)) {
        return context.Fail(out + ": " + image.GetLastError());
    }
    return kSuccess;
}

}  // namespace

Command ConvertCommand() {
    return {"convert",
            "IN OUT [--op OP]...",
            "      Loads IN, applies each operation in the order given and saves OUT; both\n"
            "      formats follow the names' extensions. Operations:\n      " +
                PictureOpsHelp() + ".\n",
            {{"--op", true}},
            2,
            2,
            &RunConvert,
            false};
}

}  // namespace pagemoor::cli
