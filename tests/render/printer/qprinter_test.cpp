// The print job on the editor's device, a QPrinter: here one that prints to a PDF file, which
// the test reads back with pdfinfo and pdftoppm.

#include "render/print.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagemoor {
namespace {

std::string Output(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return process.readAllStandardOutput().toStdString();
}

class QPrinterJob : public test::TempFolderTest {};

// Three pages with red, green and blue backgrounds, two copies of pages 2 to 3: four sheets,
// green, blue, green, blue, in a job named "Pagemoor".
TEST_F(QPrinterJob, PrintsTheRangeCopyAfterCopyUnderTheJobName) {
    CAlbum album;
    const RgbQuad colours[] = {test::Rgb(255, 0, 0), test::Rgb(0, 255, 0), test::Rgb(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        CxImage tile = test::MakePicture(8, 8, 24, [&](int, int) { return colours[i]; });
        const std::string path = (folder_ / ("tile" + std::to_string(i) + ".bmp")).string();
        ASSERT_TRUE(tile.Save(path, ImageFormat::Bmp));
        album.AppendPage()->BgImg = path;
    }
    const std::string pdf = (folder_ / "printed.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setResolution(72);
    printer.setDocName(kPrintJobName);

    PrintOptions options;
    options.first = 2;
    options.last = 3;
    options.copies = 2;
    std::vector<long long> sheets;
    options.progress = [&sheets](long long sheet, long long) {
        sheets.push_back(sheet);
    };
    ASSERT_OK(PrintAlbum(album, printer, options));
    EXPECT_EQ(sheets, (std::vector<long long>{1, 2, 3, 4}));

    const std::string info = Output("pdfinfo", {QString::fromStdString(pdf)});
    EXPECT_NE(info.find("Title:           Pagemoor"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
    const QString prefix = QString::fromStdString((folder_ / "sheet").string());
    Output("pdftoppm", {"-r", "10", "-png", QString::fromStdString(pdf), prefix});
    // Qt keeps page pictures in a PDF as JPEG, so colours come back within a few levels.
    const char* expected[] = {"green", "blue", "green", "blue"};
    const auto name = [](RgbQuad c) {
        const bool green = c.green > 240 && c.red < 16 && c.blue < 16;
        const bool blue = c.blue > 240 && c.red < 16 && c.green < 16;
        return green ? "green" : blue ? "blue" : "other " + test::Show(c);
    };
    for (int sheet = 1; sheet <= 4; ++sheet) {
        const std::string png = (folder_ / ("sheet-" + std::to_string(sheet) + ".png")).string();
        CxImage image(png, ImageFormat::Png);
        ASSERT_TRUE(image.IsValid()) << png;
        const RgbQuad middle = image.GetPixelColor(image.GetWidth() / 2, image.GetHeight() / 2);
        EXPECT_EQ(name(middle), expected[sheet - 1]) << "sheet " << sheet;
    }
}

}  // namespace
}  // namespace pagemoor
