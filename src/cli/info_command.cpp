#include "cli/command.h"
#include "imaging/file_types.h"
#include "imaging/ximage.h"

namespace pagemoor::cli {
namespace {

// The answer comes from the file's header, as a full load would give it, so that even a
// picture too large to decode quickly is answered at once.
int RunInfo(const Arguments& args, Context& context) {
    const std::string& path = args.positional[0];
    ImageFormat format = ImageFormat::Unknown;
    FormatFromExtension(path, format);
    const Result<PictureInfo> info = ReadPictureInfo(path, format);
    if (!info) {
        return context.Fail(info.message());
    }
    context.out() << info->width << ' ' << info->height << ' ' << info->bpp << ' '
                  << FormatName(info->format) << '\n';
    return kSuccess;
}

}  // namespace

Command InfoCommand() {
    return {"info",
            "IMAGE",
            "      Prints WIDTH HEIGHT BPP FORMAT of a picture, upright as the editor shows it,\n"
            "      from the file's header: the pixels are not decoded, so damage past the\n"
            "      header goes unseen (convert reads them all).\n",
            {},
            1,
            1,
            &RunInfo,
            false};
}

}  // namespace pagemoor::cli
