#include "document/picture_paths.h"

#include "document/album.h"

#include <string_view>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace pagemoor {
namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string Joined(const std::string& folder, std::string_view tail) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += tail;
    return path;
}

// The starts of the path's components after the root, so that path.substr(start) is a tail:
// "/home/ann/trip/IMG_1.jpg" gives the starts of "home", "ann", "trip" and "IMG_1.jpg".
std::vector<std::size_t> ComponentStarts(const std::string& path) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '/' && (i == 0 || path[i - 1] == '/')) {
            starts.push_back(i);
        }
    }
    return starts;
}

}  // namespace

std::string ResolvePicturePath(const std::string& albumFolder, const std::string& path) {
    if (path.empty()) {
        return path;
    }
    if (path.front() != '/') {
        return albumFolder.empty() ? path : Joined(albumFolder, path);
    }
    if (albumFolder.empty() || Exists(path)) {
        return path;
    }
    // The longest tail first: a photo kept in a subfolder of the album's folder is found there
    // before a file of the same name that happens to lie beside the album.
    for (const std::size_t start : ComponentStarts(path)) {
        const std::string moved = Joined(albumFolder, std::string_view(path).substr(start));
        if (Exists(moved)) {
            return moved;
        }
    }
    return path;
}

std::vector<std::string> MissingPictureFiles(const CAlbum& album) {
    std::vector<std::string> missing;
    std::unordered_set<std::string> seen;
    const auto check = [&](const std::string& path) {
        if (!path.empty() && seen.insert(path).second &&
            !Exists(ResolvePicturePath(album.folder, path))) {
            missing.push_back(path);
        }
    };
    for (int p = 0; p < album.PageCount(); ++p) {
        const CAlbumPage& page = *album.PageAt(p);
        check(page.BgImg);
        for (int o = 0; o < page.ObjectCount(); ++o) {
            if (const CImageObject* picture = page.ObjectAt(o)->picture()) {
                check(picture->Path);
            }
        }
    }
    check(album.bgimg);
    return missing;
}

}  // namespace pagemoor
