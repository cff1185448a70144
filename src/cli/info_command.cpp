#include "cli/command.h"
#include "imaging/color_profile.h"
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
    // Only a file with a profile (embedded, or made for its colour codes) gets the second line, so
    // that the first stays the whole answer for the many files without one (taken as sRGB).
    if (!info->iccProfile.empty()) {
        const Result<std::string> description = DescribeIccProfile(info->iccProfile);
        context.out() << "profile: " << (description ? *description : "damaged, ignored") << '\n';
    }
    return kSuccess;
}

}  // namespace

Command InfoCommand() {
    return {"info",
            "IMAGE",
            "      Prints WIDTH HEIGHT BPP FORMAT of a picture, upright as the editor shows it,\n"
            "      from the file's header: the pixels are not decoded, so damage past the\n"
            "      header goes unseen (convert reads them all). A picture that embeds a colour\n"
            "      profile, or gives colours other than sRGB by codes (HEIC, AVIF, JPEG XL),\n"
            "      gets a second line, 'profile: ' and the profile's description ('damaged,\n"
            "      ignored' for one that cannot be read); its colours are shown converted to\n"
            "      sRGB.\n",
            {},
            1,
            1,
            &RunInfo,
            false};
}

}  // namespace pagemoor::cli
