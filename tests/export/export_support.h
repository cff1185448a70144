#pragma once

// Albums and folder listings for the export tests, which run on the small screen of the worked
// examples: A4 is kA4Width x kA4Height page units there.

#include "document/album.h"
#include "render/render_support.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace pagemoor::test {

// An album of blank A4 pages.
inline CAlbum BlankAlbum(int pages) {
    CAlbum album;
    for (int i = 0; i < pages; ++i) {
        album.AppendPage();
    }
    return album;
}

// The colour that fills page i of a coloured album: different on every page.
inline RgbQuad PageColour(int i) {
    return Rgb((i * 70 + 40) % 256, (i * 150 + 90) % 256, (255 - i * 40) % 256);
}

// An album whose page i shows a 200 x 300 picture of PageColour(i) at (100, 100), saved as a BMP
// file in the folder.
inline CAlbum ColouredAlbum(int pages, const std::filesystem::path& folder) {
    CAlbum album;
    for (int i = 0; i < pages; ++i) {
        const std::string path =
            SavePicture(Flat(20, 30, PageColour(i)), folder, "colour" + std::to_string(i) + ".bmp");
        CImageObject object = PictureObject(path, 200, 300, {100, 100});
        album.AppendPage()->Add(std::make_unique<CPageObject>(object));
    }
    return album;
}

// Every file under the folder, as paths relative to it with "/", sorted.
inline std::vector<std::string> FilesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().lexically_relative(folder).generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Sets or clears the immutable flag of a file or folder: no one, root included, can then remove
// or replace the file, or add to or remove from the folder. False where the file system or the
// process's rights do not allow the flag.
inline bool SetImmutable(const std::filesystem::path& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// The text with every line feed preceded by a carriage return, as the HTML files are written.
inline std::string WithCrLf(std::string_view text) {
    std::string lines;
    for (const char c : text) {
        if (c == '\n') {
            lines += '\r';
        }
        lines += c;
    }
    return lines;
}

}  // namespace pagemoor::test
