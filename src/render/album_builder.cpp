#include "render/album_builder.h"

#include "base/units.h"
#include "imaging/file_types.h"
#include "render/page_renderer.h"
#include "render/picture_cache.h"
#include "render/text_object.h"
#include "render/thumbnail.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace pagemoor {
namespace {

// Neighbouring cells of a page are this many page units apart, and a caption sits this far
// below its photo.
constexpr int kCellSpacing = 5;
constexpr int kCaptionGap = 2;
// The caption strip when there is no caption to measure.
constexpr CSize kUnmeasuredCaption{100, 30};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

unsigned char LowerAscii(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// Two runs of digits by their value, however long: without leading zeros the longer run is the
// larger number, and runs of one length compare digit by digit.
int CompareNumbers(std::string_view a, std::string_view b) {
    const auto significant = [](std::string_view run) {
        const std::size_t first = run.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : run.substr(first);
    };
    a = significant(a);
    b = significant(b);
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// Negative, zero or positive as `a` comes before, with or after `b` in natural order, before
// the tie-break: names are read as a sequence of digit runs and single characters.
int NaturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t endA = i;
            while (endA < a.size() && IsDigit(a[endA])) {
                ++endA;
            }
            std::size_t endB = j;
            while (endB < b.size() && IsDigit(b[endB])) {
                ++endB;
            }
            if (const int c = CompareNumbers(a.substr(i, endA - i), b.substr(j, endB - j));
                c != 0) {
                return c;
            }
            i = endA;
            j = endB;
            continue;
        }
        const unsigned char ca = LowerAscii(a[i]);
        const unsigned char cb = LowerAscii(b[j]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    const std::size_t restA = a.size() - i;
    const std::size_t restB = b.size() - j;
    return restA < restB ? -1 : restA > restB ? 1 : 0;
}

// The part of the path after its last "/": what a caption shows.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int PhotosPerPage(int layout) {
    switch (layout) {
    case 1:
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 1;
    }
}

bool NaturalFileNameLess(std::string_view a, std::string_view b) {
    const int c = NaturalCompare(a, b);
    return c != 0 ? c < 0 : a < b;
}

PhotoFolder ScanPhotoFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    PhotoFolder result;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        result.read = Status::SystemFailure("read folder", folder, errno);
        return result;
    }
    if (!S_ISDIR(info.st_mode)) {
        result.read = Status::Failure(folder + " is not a folder");
        return result;
    }
    std::error_code error;
    std::vector<std::pair<std::string, std::string>> found;  // file name, path
    fs::directory_iterator it(fs::path(folder), error);
    const fs::directory_iterator end;
    while (!error && it != end) {
        std::string name = it->path().filename().string();
        ImageFormat format = ImageFormat::Unknown;
        if (!name.empty() && name.front() != '.' && FormatFromExtension(name, format)) {
            // Through symbolic links: a link to a photo is a photo.
            std::error_code statusError;
            const fs::file_status status = it->status(statusError);
            if (fs::is_regular_file(status)) {
                found.emplace_back(std::move(name), it->path().string());
            } else if (!fs::is_directory(status)) {
                // A pipe or a device named like a picture would block the reader or feed it
                // without end.
                std::error_code linkError;
                const bool deadLink = it->is_symlink(linkError) && !fs::exists(status);
                result.skipped.push_back(
                    {it->path().string(),
                     it->path().string() + (deadLink      ? ": the link leads nowhere"
                                            : statusError ? ": " + statusError.message()
                                                          : ": not a regular file")});
            }
        }
        it.increment(error);
    }
    if (error) {
        result.read = Status::Failure("cannot read folder " + folder + ": " + error.message());
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return NaturalFileNameLess(a.first, b.first); });
    result.pictures.reserve(found.size());
    for (auto& [name, path] : found) {
        result.pictures.push_back(std::move(path));
    }
    return result;
}

bool PlacePhoto(CImageObject& picture, int w, int h, bool stretch, bool caption,
                const std::string& captionText, int layout, int position, const CPaperInfo& paper,
                CRect& captionBox) {
    if (position < 0 || position >= PhotosPerPage(layout) || w <= 0 || h <= 0) {
        return false;
    }
    // The area inside the margins. Wide integers: a hostile paper may put any int here, and the
    // sums below must not overflow.
    long long left = PageUnitsOnScreen(paper.Margin.left);
    long long top = PageUnitsOnScreen(paper.Margin.top);
    long long right = PageUnitsOnScreen(
        SaturateToInt(static_cast<long long>(paper.Size.cx) - paper.Margin.right));
    long long bottom = PageUnitsOnScreen(
        SaturateToInt(static_cast<long long>(paper.Size.cy) - paper.Margin.bottom));

    switch (layout) {
    case 1: {
        const long long half = (right - left - kCellSpacing) / 2;
        left += position * (half + kCellSpacing);
        right = left + half;
        break;
    }
    case 2: {
        const long long half = (bottom - top - kCellSpacing) / 2;
        top += position * (half + kCellSpacing);
        bottom = top + half;
        break;
    }
    case 3: {
        const long long halfWidth = (right - left - kCellSpacing) / 2;
        const long long halfHeight = (bottom - top - kCellSpacing) / 2;
        if (position == 1 || position == 3) {
            left += halfWidth + kCellSpacing;
        }
        if (position == 2 || position == 3) {
            top += halfHeight + kCellSpacing;
        }
        right = left + halfWidth;
        bottom = top + halfHeight;
        break;
    }
    default:
        break;
    }

    CSize captionSize = kUnmeasuredCaption;
    if (caption) {
        captionSize = MeasureText(ScreenContext(), CFontInfo{}, captionText);
        bottom = std::max(bottom - captionSize.cy, top);
    }

    const long long cellWidth = right - left;
    const long long cellHeight = bottom - top;
    if (w > cellWidth || h > cellHeight || stretch) {
        // A cell turned inside out by margins wider than the paper gets no negative scale.
        const double s = std::max(
            0.0, std::min(static_cast<double>(cellWidth) / w, static_cast<double>(cellHeight) / h));
        picture.XFactor = TruncateToInt(s * 100);
        picture.YFactor = picture.XFactor;
        // Centred at the size the whole percent draws, which truncation has made smaller than
        // the exact scale would: the spare room goes half to each side.
        const long long drawnWidth = static_cast<long long>(w) * picture.XFactor / 100;
        const long long drawnHeight = static_cast<long long>(h) * picture.YFactor / 100;
        picture.Origin.x = SaturateToInt((right + left - drawnWidth) / 2);
        picture.Origin.y = SaturateToInt((bottom + top - drawnHeight) / 2);
    } else {
        picture.Origin.x = SaturateToInt((right - w + left) / 2);
        picture.Origin.y = SaturateToInt((bottom - h + top) / 2);
        picture.XFactor = 100;
        picture.YFactor = 100;
    }
    picture.Size = {w, h};

    if (caption) {
        const long long captionLeft = (right - captionSize.cx + left) / 2;
        captionBox.left = SaturateToInt(captionLeft);
        captionBox.right = SaturateToInt(captionLeft + captionSize.cx);
        captionBox.top = SaturateToInt(bottom + kCaptionGap);
        captionBox.bottom = SaturateToInt(bottom + kCaptionGap + captionSize.cy);
    }
    return true;
}

FolderBuild BuildAlbumFromFolder(CAlbum& album, const NewAlbumChoices& choices,
                                 const BuildProgress& progress, PictureCache* cache) {
    album.paper = choices.paper;
    const int perPage = PhotosPerPage(choices.layout);
    PhotoFolder folder = ScanPhotoFolder(choices.folder);
    FolderBuild build;
    build.skipped = std::move(folder.skipped);
    build.read = std::move(folder.read);
    const std::vector<std::string>& pictures = folder.pictures;
    const int total = static_cast<int>(pictures.size());
    // Probing through a cache tells why a picture does not load; one that keeps nothing serves
    // when the caller has none.
    PictureCache probeOnly(0);
    PictureCache& probe = cache != nullptr ? *cache : probeOnly;

    int position = 0;  // of the next photo on its page
    CAlbumPage* page = nullptr;
    for (int done = 0; done < total;) {
        const std::string& path = pictures[done];
        ++done;
        CImageObject picture;
        CRect captionBox;
        const std::string name = FileNameOf(path);
        ImageFormat format = ImageFormat::Unknown;
        FormatFromExtension(path, format);
        const Result<PictureCache::Size> size = probe.Probe(path, format);
        if (!size) {
            build.skipped.push_back({path, size.message()});
        } else if (!PlacePhoto(picture, size->width, size->height, choices.stretch, choices.caption,
                               name, choices.layout, position, album.paper, captionBox)) {
            build.skipped.push_back({path, path + ": the picture has no pixels"});
        } else {
            if (position == 0) {
                page = album.AppendPage();
            }
            picture.Path = path;
            page->Add(std::make_unique<CPageObject>(std::move(picture)));
            if (choices.caption) {
                CTextObject text;
                text.Text = name;
                text.Origin = {captionBox.left, captionBox.top};
                text.Size = {captionBox.Width(), captionBox.Height()};
                page->Add(std::make_unique<CPageObject>(std::move(text)));
            }
            position = (position + 1) % perPage;
            ++build.photos;
        }
        if (progress && !progress(done, total)) {
            build.cancelled = true;
            return build;
        }
    }

    if (build.photos == 0) {
        album.AppendPage();
        return build;
    }
    AddTitlePage(album);
    InsertCatalogPages(album, 1);
    return build;
}

int AddTitlePage(CAlbum& album) {
    CAlbumPage* page = album.PageCount() > 0 ? album.InsertPageBefore(0) : album.AppendPage();
    CTextObject title;
    title.Text = "My Photo Album";
    title.Font.Name = "Times New Roman";
    title.Font.Size = 280;
    title.Font.Bold = true;
    title.Rilievo = true;
    title.Size = MeasureText(ScreenContext(), title.Font, title.Text);
    const CSize pageSize = PagePixelSizeOnScreen(album.paper);
    title.Origin.x = SaturateToInt((static_cast<long long>(pageSize.cx) - title.Size.cx) / 2);
    title.Origin.y = SaturateToInt((static_cast<long long>(pageSize.cy) - title.Size.cy) / 3);
    page->Add(std::make_unique<CPageObject>(std::move(title)));
    return 0;
}

}  // namespace pagemoor
