#pragma once

// Printed albums read back: albums whose pages are each one colour all over, and the pages of a
// PDF told apart by that colour, as poppler's pdfinfo and pdftoppm see them.

#include "document/album.h"
#include "support/pictures.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pagemoor::test {

enum class Shade { Red, Green, Blue, Other };

// An album of one page per shade, each page's background a small picture of that colour written
// into the folder, so that the whole area inside the margins shows it.
inline CAlbum ShadedPagesAlbum(const std::filesystem::path& folder,
                               const std::vector<Shade>& pages) {
    CAlbum album;
    for (const Shade shade : pages) {
        const auto [name, colour] = shade == Shade::Red     ? std::pair{"red.bmp", Rgb(255, 0, 0)}
                                    : shade == Shade::Green ? std::pair{"green.bmp", Rgb(0, 255, 0)}
                                    : shade == Shade::Blue  ? std::pair{"blue.bmp", Rgb(0, 0, 255)}
                                                            : std::pair{"grey.bmp", Grey(128)};
        const std::string path = (folder / name).string();
        if (!std::filesystem::exists(path)) {
            CxImage picture = MakePicture(4, 4, 24, [&](int, int) { return colour; });
            EXPECT_TRUE(picture.Save(path, ImageFormat::Bmp)) << path;
        }
        album.AppendPage()->BgImg = path;
    }
    return album;
}

// Runs a tool to its end; its exit status (-1 when it could not run) and standard output.
inline std::pair<int, std::string> RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        return {-1, process.readAllStandardError().toStdString()};
    }
    return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

// The value pdfinfo gives for a field ("Pages", "Title", "Page size"), or nothing.
inline std::optional<std::string> PdfInfo(const std::filesystem::path& pdf,
                                          const std::string& field) {
    const auto [status, out] = RunTool("pdfinfo", {QString::fromStdString(pdf.string())});
    if (status != 0) {
        return std::nullopt;
    }
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            const auto value = line.find_first_not_of(' ', field.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return std::nullopt;
}

// The colour at the middle of every page of the PDF, in page order, rendered by pdftoppm at
// 10 dpi into a scratch folder made in `folder` and removed again.
inline std::vector<Shade> PdfPageShades(const std::filesystem::path& pdf,
                                        const std::filesystem::path& folder) {
    const std::filesystem::path pages = folder / "pages";
    std::filesystem::create_directories(pages);
    const auto [status, out] =
        RunTool("pdftoppm", {"-r", "10", QString::fromStdString(pdf.string()),
                             QString::fromStdString((pages / "p").string())});
    EXPECT_EQ(status, 0) << out;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(pages)) {
        files.push_back(entry.path());
    }
    // pdftoppm numbers the pages with as many digits as the last one needs.
    std::sort(files.begin(), files.end());
    std::vector<Shade> shades;
    for (const auto& file : files) {
        const auto picture = MagickDecode(file);
        if (!picture) {
            ADD_FAILURE() << "cannot decode " << file;
            continue;
        }
        const std::uint8_t* p = picture->At(picture->width / 2, picture->height / 2);
        const auto is = [&](int r, int g, int b) {
            return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
        };
        shades.push_back(is(255, 0, 0)   ? Shade::Red
                         : is(0, 255, 0) ? Shade::Green
                         : is(0, 0, 255) ? Shade::Blue
                                         : Shade::Other);
    }
    std::filesystem::remove_all(pages);
    return shades;
}

}  // namespace pagemoor::test
