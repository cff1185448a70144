/*
 * Loads a picture, runs the requested operations on it in order and saves it in the format of the
 * output name. The output name, --lossless and the operation texts are all checked before the
 * input is opened, so wrong usage costs no decoding. Each text becomes an OperationRequest that
 * pairs an operation with its values, and the requests then change one image in turn. Saving comes
 * last, so a failed load or operation writes no output.
 */
#include "cli/command.h"
#include "imaging/file_types.h"
#include "imaging/picture_operations.h"
#include "imaging/ximage.h"

namespace pagemoor::cli {
namespace {

int RunConvert(const Arguments& args, Context& context) {
    const std::string& in = args.positional[0];
    const std::string& out = args.positional[1];
    ImageFormat outFormat = ImageFormat::Unknown;
    if (!FormatFromExtension(out, outFormat)) {
        return context.Usage(out + ": the name must end in a picture type (.bmp, .jpg, .png, "
                                   ".gif, .tif, .tga, .pcx, .ico or .webp)");
    }
    EncodeOptions encoding;
    encoding.lossless = args.Has("--lossless");
    if (encoding.lossless && outFormat != ImageFormat::Webp) {
        return context.Usage("--lossless is for WebP pictures (.webp)");
    }
    const auto found = args.options.find("--op");
    // Named so that ops can refer to either list without a copy; it has to outlive ops.
    const std::vector<std::string> none;
    const std::vector<std::string>& ops = found == args.options.end() ? none : found->second;

    // Wrong operation texts, values the image editor's dialogs refuse among them, are usage
    // errors, found before any work is done.
    std::vector<OperationRequest> requests;
    for (const std::string& op : ops) {
        requests.push_back(ParsePictureOperation(op));
        // A request that is not ok carries its refusal text and ends the command here, so the
        // later loop can use request.operation unchecked.
        if (!requests.back().ok()) {
            return context.Usage("--op " + op + ": " + requests.back().refusal);
        }
    }

    ImageFormat inFormat = ImageFormat::Unknown;
    // The result is not tested: unlike the output name, an input name with an unrecognised
    // extension is not refused here, and Load decides.
    FormatFromExtension(in, inFormat);
    CxImage image;
    if (Status loaded = image.Load(in, inFormat); !loaded) {
        return context.Fail(loaded.message());
    }
    // One context is shared by all the operations of this run, so it must live outside the loop.
    OperationContext operations;
    for (const OperationRequest& request : requests) {
        // Each operation works on the result of the one before, so their order matters; the first
        // failure ends the run under that operation's name.
        if (Status done = request.operation->run(image, request.values, operations); !done) {
            return context.Fail(std::string(request.operation->name) + ": " + done.message());
        }
    }
    if (Status saved = image.Save(out, outFormat, encoding); !saved) {
        return context.Fail(out + ": " + saved.message());
    }
    return kSuccess;
}

// The operations with their value forms: "mirror, ..., repair=RADIUS,ITERATIONS,SPACE, ...".
std::string OperationList() {
    std::string list;
    for (const PictureOperation& operation : PictureOperations()) {
        // The separator goes before every entry but the first, when the list is still empty.
        list += list.empty() ? "" : ", ";
        list += operation.name;
        if (!operation.parameters.empty()) {
            list += "=" + ValueForm(operation);
        }
    }
    return list;
}

}  // namespace

// The help text takes its operations from PictureOperations, so a new operation is listed without
// a change here. Only --op takes a value, and it may be repeated.
Command ConvertCommand() {
    return {"convert",
            "IN OUT [--op OP]... [--lossless]",
            "      Loads IN, applies each operation in the order given and saves OUT; both\n"
            "      formats follow the names' extensions. IN may also be HEIC, AVIF, WebP or\n"
            "      JPEG XL; WebP is written lossy at quality 75, or lossless with --lossless.\n"
            "      Operations:\n      " +
                OperationList() +
                ".\n"
                "      Values the image editor's dialogs refuse are refused in their words, e.g.\n"
                "      repair's RADIUS outside 0 to 0.25 or ITERATIONS outside 1 to 50.\n",
            {{"--op", true}, {"--lossless", false}},
            2,
            2,
            &RunConvert,
            false};
}

}  // namespace pagemoor::cli
