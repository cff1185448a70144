// info and convert, run as a user runs them, checked against ImageMagick.

#include "cli_runner.h"
#include "imaging/file_types.h"
#include "imaging/noise_source.h"
#include "imaging/picture_commands.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace pagemoor {
namespace {

using cli::Outcome;
using cli::RunProgram;

// Q gives a path as the QString that RunProgram's arguments need; S gives the same path as a
// std::string for ImageMagick command lines and for calls into the imaging code.
class PictureCommands : public test::TempFolderTest {
protected:
    QString Q(const char* name) const { return QString::fromStdString((folder_ / name).string()); }
    std::string S(const char* name) const { return (folder_ / name).string(); }
};

TEST_F(PictureCommands, InfoPrintsSizeDepthAndTheFormatFound) {
    ASSERT_TRUE(test::Magick("-size 7x5 gradient:red-blue -type TrueColor bmp3:" + S("a.bmp")));
    ASSERT_TRUE(test::Magick("-size 9x4 gradient: -colors 16 -type Palette png8:" + S("p.png")));
    // The copy keeps its PNG bytes under a .jpg name. info must answer "png", which shows that it
    // goes by the content and not by the extension.
    std::filesystem::copy_file(folder_ / "p.png", folder_ / "really-png.jpg");
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {"a.bmp", "7 5 24 bmp\n"}, {"p.png", "9 4 8 png\n"}, {"really-png.jpg", "9 4 8 png\n"}};
    for (const auto& c : cases) {
        const Outcome outcome = RunProgram({"info", Q(c.file)});
        EXPECT_EQ(outcome.status, 0) << c.file << outcome.err;
        EXPECT_EQ(outcome.out, c.line) << c.file;
    }
}

// For a file of every format, info prints what a full load of the picture gives: its size as
// shown, the depth it decodes to and its format.
TEST_F(PictureCommands, InfoPrintsWhatAFullLoadGives) {
    const std::string gradient = "-size 13x7 gradient:red-blue ";
    // The file's path is put straight after the arguments, so they end in a space, except for
    // "PNG48:", a format prefix that must touch the path. The orientation RightTop means a quarter
    // turn, so turned.tif is stored as 13 x 7 and shown as 7 x 13. large.ico holds two sizes, 256
    // and 16, so info and the full load must choose the same one.
    const struct {
        const char* file;
        std::string arguments;
    } cases[] = {
        {"grey.jpg", "-size 13x7 gradient: -colorspace Gray "},
        {"turned.tif", gradient + "-orient RightTop "},
        {"deep.png", gradient + "-depth 16 PNG48:"},
        {"few.gif", gradient + "-colors 5 "},
        {"alpha.tga", gradient + "-alpha set "},
        {"palette.pcx", gradient + "-colors 16 -type Palette "},
        {"large.ico", "-size 256x256 gradient: -define icon:auto-resize=256,16 "},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test::Magick(c.arguments + S(c.file))) << c.arguments;
        ImageFormat format = ImageFormat::Unknown;
        // The format comes from the extension here, as all these files are named truly.
        FormatFromExtension(c.file, format);
        CxImage image;
        ASSERT_OK(image.Load(S(c.file), format));
        const Outcome outcome = RunProgram({"info", Q(c.file)});
        EXPECT_EQ(outcome.status, 0) << c.file << outcome.err;
        // The expected line is built from the loaded picture rather than written out, so the test
        // holds info and Load to the same answer: width, height, bits per pixel and format name.
        EXPECT_EQ(outcome.out, std::to_string(image.GetWidth()) + ' ' +
                                   std::to_string(image.GetHeight()) + ' ' +
                                   std::to_string(image.GetBpp()) + ' ' +
                                   std::string(FormatName(image.GetType())) + '\n')
            << c.file;
    }
}

// info reads the header alone: a file whose header is broken, that is no picture or that is
// missing is refused with the reason a full load gives (convert's), while a JPEG cut short in its
// picture data still tells its size and is refused by convert, which decodes every pixel.
TEST_F(PictureCommands, InfoRefusesBrokenHeadersAndConvertBrokenPixels) {
    ASSERT_TRUE(test::Magick("-size 64x48 plasma:fractal -seed 3 " + S("whole.jpg")));
    const std::string jpeg = test::ReadBytes(folder_ / "whole.jpg");
    // Half of the file keeps the whole header and loses picture data. The 40 bytes of the next
    // file end before the frame header, where a JPEG keeps its size, so info has nothing to report
    // for it.
    test::WriteBytes(folder_ / "truncated.jpg", jpeg.substr(0, jpeg.size() / 2));
    test::WriteBytes(folder_ / "header-cut.jpg", jpeg.substr(0, 40));
    test::WriteBytes(folder_ / "notes.png", "Shopping list: eggs, flour, milk.\n");
    for (const char* name : {"header-cut.jpg", "notes.png", "missing.bmp"}) {
        const Outcome outcome = RunProgram({"info", Q(name)});
        EXPECT_EQ(outcome.status, 1) << name;
        EXPECT_EQ(outcome.out, "") << name;
        EXPECT_EQ(outcome.err.rfind("pagemoor-cli: ", 0), 0u) << outcome.err;
        // convert is run on the same input and its whole error text compared, so the two commands
        // cannot drift apart in how they refuse a file.
        EXPECT_EQ(outcome.err, RunProgram({"convert", Q(name), Q("out.png")}).err) << name;
    }

    const Outcome info = RunProgram({"info", Q("truncated.jpg")});
    EXPECT_EQ(info.status, 0) << info.err;
    // The size is known although half the data is gone; convert on the same file must fail below
    // and leave no out.png behind.
    EXPECT_EQ(info.out, "64 48 24 jpg\n");
    const Outcome convert = RunProgram({"convert", Q("truncated.jpg"), Q("out.png")});
    EXPECT_EQ(convert.status, 1);
    EXPECT_EQ(convert.out, "");
    EXPECT_NE(convert.err.find("the JPEG file is damaged"), std::string::npos) << convert.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.png"));
}

// A picture of 60000 x 4000 pixels would need 720 MB decoded; this file's data holds a single
// byte of it. info answers from the header without allocating the picture, which a full load
// would do before finding the data missing.
TEST_F(PictureCommands, InfoAnswersAHugePictureWithoutDecodingIt) {
    test::WriteBytes(folder_ / "huge.png", test::PngClaiming(60000, 4000));
    const Outcome info = RunProgram({"info", Q("huge.png")});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, "60000 4000 24 png\n");
    EXPECT_EQ(info.err, "");
    // convert needs the pixels, so the same file that info accepts is refused here as damaged.
    const Outcome convert = RunProgram({"convert", Q("huge.png"), Q("out.bmp")});
    EXPECT_EQ(convert.status, 1);
    EXPECT_NE(convert.err.find("the PNG file is damaged"), std::string::npos) << convert.err;
}

TEST_F(PictureCommands, ConvertAppliesOperationsInOrderLikeImageMagick) {
    ASSERT_TRUE(
        test::Magick("-size 13x7 plasma:fractal -seed 5 -type TrueColor bmp3:" + S("in.bmp")));
    // Order matters: rotate-left turns 13 x 7 into 7 x 13, and only then does a crop down to row 9
    // fit. crop takes left, top, right and bottom with the last two excluded, so 1,2,6,9 leaves 6
    // - 1 = 5 columns and 9 - 2 = 7 rows. Both spellings of the option, "--op X" and "--op=X", are
    // mixed and must keep their order.
    const Outcome outcome = RunProgram({"convert", Q("in.bmp"), Q("out.png"), "--op", "rotate-left",
                                        "--op=mirror", "--op", "crop=1,2,6,9", "--op", "flip"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The same steps in ImageMagick's words: -flop mirrors left to right, and the crop is given as
    // size plus offset, 5x7+1+2. +repage drops the offset that -crop remembers, so that the result
    // is a plain 5 x 7 picture.
    ASSERT_TRUE(test::Magick(S("in.bmp") + " -rotate -90 -flop -crop 5x7+1+2 +repage -flip " +
                             S("expected.png")));
    const auto ours = test::MagickDecode(folder_ / "out.png");
    const auto expected = test::MagickDecode(folder_ / "expected.png");
    ASSERT_TRUE(ours && expected);
    EXPECT_EQ(ours->width, 5);
    EXPECT_EQ(ours->height, 7);
    // Every step only moves pixels and PNG is lossless, so no difference at all is allowed.
    EXPECT_EQ(test::MaxDifference(*ours, *expected), 0);
}

TEST_F(PictureCommands, ConvertResamplesByTheEditorsArithmetic) {
    ASSERT_TRUE(test::Magick("-size 101x51 gradient: -type TrueColor bmp3:" + S("in.bmp")));
    // Sizes are cut down to whole pixels: 101 x 51 at 0.5 is 50.5 x 25.5 and becomes 50 x 25. At 2
    // it is exactly 202 x 102. The second pass writes over the first one's out.bmp.
    for (const auto& [op, size] : {std::pair{"resample=0.5,fast", "50 25 24 bmp\n"},
                                   std::pair{"resample=2", "202 102 24 bmp\n"}}) {
        ASSERT_EQ(RunProgram({"convert", Q("in.bmp"), Q("out.bmp"), "--op", op}).status, 0) << op;
        EXPECT_EQ(RunProgram({"info", Q("out.bmp")}).out, size) << op;
    }
}

TEST_F(PictureCommands, ConvertFailuresLeaveTheTargetAlone) {
    ASSERT_TRUE(test::Magick("-size 4x4 gradient: -type TrueColor bmp3:" + S("in.bmp")));
    // The targets hold a known text instead of a picture, so opening them for writing too early,
    // even without writing anything, would show at the end of the test.
    test::WriteBytes(folder_ / "keep.png", "precious");
    test::WriteBytes(folder_ / "keep.wmf", "precious");
    // Status 2 is for what the command line alone shows to be wrong. The crop from 9,9 is well
    // formed and turns out to lie outside the picture only once the 4 x 4 input is known, so it
    // gives 1. The extension .txt names no picture type and gives 2, while .wmf gives 1.
    const struct {
        QStringList args;
        int status;
        const char* message;
    } cases[] = {
        {{"convert", Q("in.bmp"), Q("keep.png"), "--op", "twirl"}, 2, "unknown operation"},
        {{"convert", Q("in.bmp"), Q("keep.png"), "--op", "rotate"}, 2, "rotate needs a value"},
        {{"convert", Q("in.bmp"), Q("keep.png"), "--op", "crop=1,2"}, 2, "crop takes"},
        {{"convert", Q("in.bmp"), Q("keep.png"), "--op", "resample=-1"}, 2, "greater than 0"},
        {{"convert", Q("in.bmp"), Q("keep.txt")}, 2, "picture type"},
        {{"convert", Q("missing.bmp"), Q("keep.png")}, 1, "cannot read"},
        {{"convert", Q("in.bmp"), Q("keep.png"), "--op", "crop=9,9,12,12"}, 1, "crop"},
        {{"convert", Q("in.bmp"), Q("keep.wmf")}, 1, "wmf"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunProgram(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.args.join(' ').toStdString() << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
    EXPECT_EQ(test::ReadBytes(folder_ / "keep.png"), "precious");
    EXPECT_EQ(test::ReadBytes(folder_ / "keep.wmf"), "precious");
}

// Every operation of convert, run by the program, gives the bytes of the same kit call or
// editor command run here on the same picture and saved the same way.
TEST_F(PictureCommands, EveryOperationRunsTheEditorsCommand) {
    ASSERT_TRUE(
        test::Magick("-size 21x13 plasma:fractal -seed 9 -type TrueColor bmp3:" + S("in.bmp")));
    // The alpha source has the same 21 x 13 size as the picture it is combined with.
    ASSERT_TRUE(test::Magick("-size 21x13 gradient:white-black bmp3:" + S("alpha.bmp")));
    const std::string in = S("in.bmp");
    // The value lists the red, green, blue and alpha sources and then the colour space: in.bmp
    // three times, alpha.bmp and 1.
    const std::string combine = in + "," + in + "," + in + "," + S("alpha.bmp") + ",1";
    // op is the text after --op, and expected makes the same change directly on a loaded picture.
    // A new operation needs a row here to be held to its editor command.
    const struct {
        std::string op;
        std::function<Status(CxImage&)> expected;
    } cases[] = {
        {"negative",
         [](CxImage& i) {
             return i.Negative();
         }},
        {"grayscale",
         [](CxImage& i) {
             return i.GrayScale();
         }},
        {"dither=0",
         [](CxImage& i) {
             return i.Dither(0);
         }},
        {"dither=1",
         [](CxImage& i) {
             return i.Dither(1);
         }},
        {"decrease-bpp=4",
         [](CxImage& i) {
             return DecreaseBppCommand(i, 4, false, false);
         }},
        {"decrease-bpp=8,optimized,diffuse",
         [](CxImage& i) {
             // The words after the bit count may come in either order: this row puts "optimized"
             // first. The next row, with "diffuse" alone, shows that the third argument is diffuse
             // and the fourth optimized.
             return DecreaseBppCommand(i, 8, true, true);
         }},
        {"decrease-bpp=1,diffuse",
         [](CxImage& i) {
             return DecreaseBppCommand(i, 1, true, false);
         }},
        {"increase-bpp=24",
         [](CxImage& i) {
             return i.IncreaseBpp(24);
         }},
        {"threshold=100",
         [](CxImage& i) {
             return i.Threshold(100);
         }},
        {"colorize=12,50",
         [](CxImage& i) {
             return i.Colorize(12, 50);
         }},
        {"shift-rgb=50,0,-50",
         [](CxImage& i) {
             return i.ShiftRGB(50, 0, -50);
         }},
        {"gamma=1.23",
         [](CxImage& i) {
             // The float literal matters: the results are compared byte for byte, so both sides
             // should start from the same value.
             return i.Gamma(1.23f);
         }},
        {"lighten",
         [](CxImage& i) {
             // lighten, darken and contrast are fixed settings of Light, whose arguments are
             // brightness and then contrast: 20,0 then -20,0 then 0,120. The light operation takes
             // both numbers from the user.
             return i.Light(20, 0);
         }},
        {"darken",
         [](CxImage& i) {
             return i.Light(-20, 0);
         }},
        {"contrast",
         [](CxImage& i) {
             return i.Light(0, 120);
         }},
        {"light=-7,30",
         [](CxImage& i) {
             return i.Light(-7, 30);
         }},
        {"noise=50",
         [](CxImage& i) {
             // The program's noise starts from the sequence's first value, as a fresh source's.
             NoiseSource fresh;
             return i.Noise(50, fresh);
         }},
        {"median=3",
         [](CxImage& i) {
             return i.Median(3);
         }},
        {"erode=2",
         [](CxImage& i) {
             return i.Erode(2);
         }},
        {"dilate=2",
         [](CxImage& i) {
             return i.Dilate(2);
         }},
        {"blur",
         [](CxImage& i) {
             // The five filter names from here to emboss differ only in the Convolution value they
             // pass on.
             return ApplyConvolution(i, Convolution::Blur);
         }},
        {"soften",
         [](CxImage& i) {
             return ApplyConvolution(i, Convolution::Soften);
         }},
        {"sharpen",
         [](CxImage& i) {
             return ApplyConvolution(i, Convolution::Sharpen);
         }},
        {"edge",
         [](CxImage& i) {
             return ApplyConvolution(i, Convolution::Edge);
         }},
        {"emboss",
         [](CxImage& i) {
             return ApplyConvolution(i, Convolution::Emboss);
         }},
        {"pseudo-colors",
         [](CxImage& i) {
             return PseudoColors(i);
         }},
        {"repair=0.25,2,1",
         [](CxImage& i) {
             // The values are radius, iterations and colour space. 0.25 is the largest radius
             // accepted; the table of refused values tries 0.26.
             return i.Repair(0.25f, 2, 1);
         }},
        {"combine=" + combine,
         [&](CxImage& i) {
             // This is the one row that captures local variables, by reference; that works because
             // the table is used only inside this test.
             return CombineFromFiles(i, {in, in, in, S("alpha.bmp"), 1});
         }},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunProgram(
            {"convert", Q("in.bmp"), Q("out.bmp"), "--op", QString::fromStdString(c.op)});
        // This has to stop the test: out.bmp is reused by all rows, so after a failed run the
        // comparison below would read the previous row's result.
        ASSERT_EQ(outcome.status, 0) << c.op << ": " << outcome.err;
        // The operations change the picture in place, so each row loads in.bmp afresh instead of
        // working on the last row's result.
        CxImage image(in, ImageFormat::Bmp);
        ASSERT_OK(c.expected(image)) << c.op;
        ASSERT_TRUE(image.Save(S("expected.bmp"), ImageFormat::Bmp));
        EXPECT_EQ(test::ReadBytes(folder_ / "out.bmp"), test::ReadBytes(folder_ / "expected.bmp"))
            << c.op;
    }
}

// Values the image editor's dialogs refuse are usage errors, refused in the dialogs' words
// before the picture is read.
TEST_F(PictureCommands, OperationValuesOutsideTheEditorsRangesAreUsageErrors) {
    ASSERT_TRUE(test::Magick("-size 4x4 gradient: -type TrueColor bmp3:" + S("in.bmp")));
    // The refusal starts with the name of the value at fault, then says what is wanted. Text that
    // is no number gets a different message from a number out of range: "repair=x,2,0" against
    // "repair=0.26,2,0". Where several parts could be meant, the wording shows which one was
    // caught, as "blue" for "shift-rgb=1,2,x". A wrong count of parts or an unknown word brings
    // the operation's usage line instead. The a.png, b.png and c.png of the combine rows are never
    // created, so they must be refused without being opened.
    const struct {
        const char* op;
        const char* refusal;
    } cases[] = {
        {"repair=2,3,0", "radius: Please enter a number between 0 and 0.25."},
        {"repair=0.26,2,0", "radius: Please enter a number between 0 and 0.25."},
        {"repair=-0.25,2,0", "radius: Please enter a number between 0 and 0.25."},
        {"repair=x,2,0", "radius: Please enter a number."},
        {"repair=0.25,0,0", "iterations: Please enter an integer between 1 and 50."},
        {"repair=0.25,51,0", "iterations: Please enter an integer between 1 and 50."},
        {"repair=0.25,2.5,0", "iterations: Please enter an integer."},
        {"repair=0.25,2,5", "colour space: Please enter an integer between 0 and 4."},
        {"threshold=256", "level: Please enter an integer between 0 and 255."},
        {"colorize=1,256", "saturation: Please enter an integer between 0 and 255."},
        {"shift-rgb=1,2,x", "blue: Please enter an integer."},
        {"gamma=x", "correction: Please enter a number."},
        {"rotate=nan", "angle: Please enter a number."},
        {"resample=-1", "factor: Please enter a number greater than 0."},
        {"dither=2", "method: Please enter an integer between 0 and 1."},
        {"decrease-bpp=3", "bits: Please enter 1, 4 or 8."},
        {"increase-bpp=1", "bits: Please enter 4, 8 or 24."},
        {"light=1,x", "contrast: Please enter an integer."},
        {"noise=", "level: Please enter an integer."},
        {"median=0", "size: Please enter an integer between 1 and 64."},
        {"erode=65", "size: Please enter an integer between 1 and 64."},
        {"crop=0,0,x,4", "right: Please enter an integer."},
        {"combine=a.png,,c.png,0", "green source: Please select files."},
        {"combine=a.png,b.png,c.png,9", "colour space: Please enter an integer between 0 and 4."},
        {"decrease-bpp=8,fancy", "decrease-bpp takes 1|4|8[,diffuse][,optimized]"},
        {"decrease-bpp=8,diffuse,diffuse", "decrease-bpp takes 1|4|8[,diffuse][,optimized]"},
        {"colorize=1", "colorize takes HUE,SAT"},
        {"combine=a.png,b.png,0", "combine takes R,G,B[,A],SPACE"},
        {"grayscale=1", "grayscale takes no value"},
        {"blur=3", "blur takes no value"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunProgram({"convert", Q("in.bmp"), Q("out.bmp"), "--op", c.op});
        EXPECT_EQ(outcome.status, 2) << c.op << ": " << outcome.err;
        // The whole of stderr is compared. For "median=0" it is "pagemoor-cli: --op median=0:
        // size: Please enter an integer between 1 and 64." and then the line that points to
        // --help.
        EXPECT_EQ(outcome.err, std::string("pagemoor-cli: --op ") + c.op + ": " + c.refusal +
                                   "\nTry 'pagemoor-cli --help' for more information.\n");
        // in.bmp is a good picture, so only the refused value can keep out.bmp from being written.
        EXPECT_FALSE(std::filesystem::exists(folder_ / "out.bmp")) << c.op;
    }
}

TEST_F(PictureCommands, CombineFromAFileWithoutAPictureTypeFails) {
    ASSERT_TRUE(test::Magick("-size 4x4 gradient: -type TrueColor bmp3:" + S("in.bmp")));
    test::WriteBytes(folder_ / "notes.txt", "not a picture");
    // The value is well formed, with three sources and a colour space, so it passes the usage
    // check. notes.txt, the green source, fails only when it is to be loaded, which makes this
    // status 1 and not 2.
    const std::string op =
        "combine=" + S("in.bmp") + "," + S("notes.txt") + "," + S("in.bmp") + ",0";
    const Outcome outcome =
        RunProgram({"convert", Q("in.bmp"), Q("out.bmp"), "--op", QString::fromStdString(op)});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    // The message has to name the source at fault, since the command line holds several files.
    EXPECT_NE(outcome.err.find("notes.txt"), std::string::npos) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.bmp"));
}

}  // namespace
}  // namespace pagemoor
