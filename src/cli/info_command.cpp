#include "cli/command.h"
#include "imaging/file_types.h"
#include "imaging/ximage.h"

namespace pagemoor::cli {
namespace {

int RunInfo(const Arguments& args, Context& context) {
    const std::string& path = args.positional[0];
    ImageFormat format = ImageFormat::Unknown;
    FormatFromExtension(path, format);
    CxImage image;
    if (!image.Load(path, format)) {
        return context.Fail(image.GetLastError());
    }
    context.out() << image.GetWidth() << ' ' << image.GetHeight() << ' ' << image.GetBpp() << ' '
                  << FormatName(image.GetType()) << '\n';
    return kSuccess;
}

}  // namespace

Command InfoCommand() {
    return {"info",
            "IMAGE",
            "      Prints WIDTH HEIGHT BPP FORMAT of a picture, upright as the editor shows it.\n",
            {},
            1,
            1,
            &RunInfo,
            false};
}

}  // namespace pagemoor::cli
