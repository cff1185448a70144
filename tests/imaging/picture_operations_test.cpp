// The table of picture operations that the image editor's dialogs and pagemoor-cli share: what
// it accepts, what it refuses and in which words, and that the repair's radius range is the
// range in which the repair stays stable.

#include "imaging/picture_operations.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

// Checks the operation table in three ways: its own entries, the parser that turns text such as
// "repair=0.25,3,0" into values, and the effect of one limit on real pixels. Two parameterised
// suites feed ParsePictureOperation, one with texts it must refuse in exact words, the other with
// texts it must accept. The other tests walk the table or fetch a parameter through ParameterOf,
// so they follow the limits and presets the table holds. If no parameter has the name asked for,
// ParameterOf records a failure and returns the operation's first one, since a reference must
// refer to something.
const OperationParameter& ParameterOf(const char* operation, const char* parameter) {
    const PictureOperation* found = FindPictureOperation(operation);
    EXPECT_NE(found, nullptr) << operation;
    for (const OperationParameter& p : found->parameters) {
        if (std::string(p.name) == parameter) {
            return p;
        }
    }
    ADD_FAILURE() << operation << " has no parameter " << parameter;
    return found->parameters.front();
}

// A dialog opens with its presets: each must be a value the dialog itself accepts.
TEST(PictureOperations, EveryPresetIsAValueItsOwnParameterAccepts) {
    for (const PictureOperation& operation : PictureOperations()) {
        for (const OperationParameter& parameter : operation.parameters) {
            // These three sorts have no fixed number to read back: a switch is on or off, a file
            // is a name, and presetOf computes its preset from the picture.
            if (parameter.kind == ParameterKind::Switch || parameter.kind == ParameterKind::File ||
                parameter.presetOf != nullptr) {
                continue;
            }
            char text[32];
            // %g keeps six significant digits, so a preset that needs more would come back changed
            // and fail the exact comparison below. Its longest output, such as -1.79769e+308, fits
            // the buffer easily.
            std::snprintf(text, sizeof text, "%g", parameter.preset);
            std::string refusal;
            const auto value = ReadParameter(parameter, text, refusal);
            // Fatal, because the next check dereferences the value.
            ASSERT_TRUE(value) << operation.name << " " << parameter.name << " " << text << ": "
                               << refusal;
            EXPECT_EQ(value->number, parameter.preset) << operation.name << " " << parameter.name;
        }
    }
}

TEST(PictureOperations, TheThresholdStartsAtThePicturesMeanBrightness) {
    const OperationParameter& level = ParameterOf("threshold", "level");
    ASSERT_NE(level.presetOf, nullptr);
    // With every pixel at 77 the mean is exactly 77, so the test does not depend on how a
    // fractional mean is rounded.
    const CxImage grey = test::MakePicture(4, 4, 24, [](int, int) { return test::Grey(77); });
    EXPECT_EQ(level.presetOf(grey), 77);
}

struct RefusalCase {
    const char* name;
    const char* text;
    const char* refusal;
};

class OperationRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(OperationRefusal, SaysWhatTheDialogSays) {
    const OperationRequest request = ParsePictureOperation(GetParam().text);
    // The whole sentence is compared, so changing a word or a limit in the table means changing
    // the cases below as well.
    EXPECT_EQ(request.refusal, GetParam().refusal) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    PictureOperations, OperationRefusal,
    testing::Values(
        RefusalCase{"RepairIterationsZero", "repair=0.25,0,0",
                    "iterations: Please enter an integer between 1 and 50."},
        RefusalCase{"RepairIterationsFiftyOne", "repair=0.25,51,0",
                    "iterations: Please enter an integer between 1 and 50."},
        RefusalCase{"RepairIterationsHuge", "repair=0.25,99999999999,0",
                    "iterations: Please enter an integer between 1 and 50."},
        RefusalCase{"RepairIterationsFraction", "repair=0.25,2.5,0",
                    "iterations: Please enter an integer."},
        RefusalCase{"RepairRadiusTwo", "repair=2,3,0",
                    "radius: Please enter a number between 0 and 0.25."},
        RefusalCase{"RepairRadiusJustAbove", "repair=0.2501,3,0",
                    "radius: Please enter a number between 0 and 0.25."},
        RefusalCase{"RepairRadiusNegative", "repair=-0.1,3,0",
                    "radius: Please enter a number between 0 and 0.25."},
        RefusalCase{"RepairRadiusWord", "repair=abc,2,0", "radius: Please enter a number."},
        RefusalCase{"RepairSpaceFive", "repair=0.25,2,5",
                    "colour space: Please enter an integer between 0 and 4."},
        RefusalCase{"ThresholdAboveAByte", "threshold=256",
                    "level: Please enter an integer between 0 and 255."},
        RefusalCase{"ThresholdWord", "threshold=x",
                    "level: Please enter an integer between 0 and 255."},
        RefusalCase{"ColorizeNegativeSaturation", "colorize=12,-1",
                    "saturation: Please enter an integer between 0 and 255."},
        RefusalCase{"ShiftNotAnInteger", "shift-rgb=1,2,x", "blue: Please enter an integer."},
        RefusalCase{"GammaWord", "gamma=x", "correction: Please enter a number."},
        RefusalCase{"RotateNotFinite", "rotate=inf", "angle: Please enter a number."},
        RefusalCase{"ResampleZero", "resample=0", "factor: Please enter a number greater than 0."},
        RefusalCase{"DecreaseToThreeBits", "decrease-bpp=3", "bits: Please enter 1, 4 or 8."},
        RefusalCase{"IncreaseToOneBit", "increase-bpp=1", "bits: Please enter 4, 8 or 24."},
        RefusalCase{"DitherTwo", "dither=2", "method: Please enter an integer between 0 and 1."},
        RefusalCase{"MedianZero", "median=0", "size: Please enter an integer between 1 and 64."},
        RefusalCase{"NoiseEmpty", "noise=", "level: Please enter an integer."},
        RefusalCase{"CombineWithoutGreen", "combine=r.png,,b.png,0",
                    "green source: Please select files."},
        RefusalCase{"RepairTwoValues", "repair=0.25,2", "repair takes RADIUS,ITERATIONS,SPACE"},
        RefusalCase{"SwitchTwice", "decrease-bpp=8,diffuse,diffuse",
                    "decrease-bpp takes 1|4|8[,diffuse][,optimized]"},
        RefusalCase{"UnknownSwitch", "resample=2,slow", "resample takes FACTOR[,fast]"},
        RefusalCase{"ValueForAPlainOperation", "grayscale=1", "grayscale takes no value"},
        RefusalCase{"MissingValue", "rotate", "rotate needs a value: rotate=DEG"},
        RefusalCase{"UnknownOperation", "twirl=3", "unknown operation 'twirl'"}),
    test::CaseName());

struct AcceptedCase {
    const char* name;
    const char* text;
    // One number for each parameter, in the table's order: a switch gives 1 or 0, and a file holds
    // its place with 0.
    std::vector<double> numbers;
    std::vector<std::string> texts;  // the files' values; empty for the others
};

class OperationAccepted : public testing::TestWithParam<AcceptedCase> {};

TEST_P(OperationAccepted, GivesTheValuesInTheTablesOrder) {
    const OperationRequest request = ParsePictureOperation(GetParam().text);
    ASSERT_TRUE(request.ok()) << request.refusal;
    // Fatal, because the loop indexes the expected numbers by the position of the parsed values.
    ASSERT_EQ(request.values.size(), GetParam().numbers.size());
    for (std::size_t i = 0; i < request.values.size(); ++i) {
        EXPECT_EQ(request.values[i].number, GetParam().numbers[i]) << i;
        // A case without texts expects an empty text for every value; a case with texts must list
        // one for each number, empty ones included.
        EXPECT_EQ(request.values[i].text, GetParam().texts.empty() ? "" : GetParam().texts[i]) << i;
    }
}

// Optional parts that are left out still take their place in the result.
// "combine=r.png,g.png,b.png,2" has four fields but gives five values: the alpha file at index 3
// has an empty text, and the 2 lands at index 4. In the same way "decrease-bpp=1" gives 1, 0, 0.
// Switches are matched by word and not by position, so "optimized,diffuse" is accepted although
// the value form names diffuse first.
INSTANTIATE_TEST_SUITE_P(
    PictureOperations, OperationAccepted,
    testing::Values(
        AcceptedCase{"RepairRadiusZero", "repair=0,1,0", {0, 1, 0}, {}},
        AcceptedCase{"RepairAtItsLimits", "repair=0.25,50,4", {0.25, 50, 4}, {}},
        AcceptedCase{"ResampleFast", "resample=0.5,fast", {0.5, 1}, {}},
        AcceptedCase{"SwitchesInAnyOrder", "decrease-bpp=8,optimized,diffuse", {8, 1, 1}, {}},
        AcceptedCase{"SwitchesLeftOut", "decrease-bpp=1", {1, 0, 0}, {}},
        AcceptedCase{"ShiftByAnyAmount", "shift-rgb=-300,0,99999", {-300, 0, 99999}, {}},
        AcceptedCase{"CombineWithoutAlpha",
                     "combine=r.png,g.png,b.png,2",
                     {0, 0, 0, 0, 2},
                     {"r.png", "g.png", "b.png", "", ""}},
        AcceptedCase{"CombineWithAlpha",
                     "combine=r.png,g.png,b.png,a.png,1",
                     {0, 0, 0, 0, 1},
                     {"r.png", "g.png", "b.png", "a.png", ""}},
        AcceptedCase{"Plain", "mirror", {}, {}}),
    test::CaseName());

// The README lists every operation of convert with its value form.
TEST(PictureOperations, TheReadmeListsEveryOperation) {
    const std::string readme = test::ReadBytes(PAGEMOOR_README);
    // An unreadable or empty README stops here with one failure instead of one for every
    // operation.
    ASSERT_FALSE(readme.empty());
    for (const PictureOperation& operation : PictureOperations()) {
        // The entry is searched for with both its backquotes, so an operation cannot pass because
        // its name begins a longer one, or because the README shows it with another value form.
        std::string entry = "`" + std::string(operation.name);
        if (!operation.parameters.empty()) {
            entry += "=" + ValueForm(operation);
        }
        EXPECT_NE(readme.find(entry + "`"), std::string::npos) << entry;
    }
}

// The amplitude of the pattern that alternates from pixel to pixel in both directions, over all
// three channels: the pattern an unstable smoothing step makes grow.
double CheckerboardAmplitude(const CxImage& image) {
    double sum = 0;
    long long blocks = 0;
    // The blocks of 2 by 2 pixels do not overlap, and an odd last row or column is left out. The
    // picture must be at least 2 by 2, or there is no block to divide by.
    for (int y = 0; y + 1 < image.GetHeight(); y += 2) {
        for (int x = 0; x + 1 < image.GetWidth(); x += 2) {
            const RgbQuad a = image.GetPixelColor(x, y);
            const RgbQuad b = image.GetPixelColor(x + 1, y);
            const RgbQuad c = image.GetPixelColor(x, y + 1);
            const RgbQuad d = image.GetPixelColor(x + 1, y + 1);
            // The signs cancel flat areas and even ramps along either axis, leaving only the
            // diagonal alternation. Pixels 128, 129 over 129, 128 give 128 - 129 - 129 + 128 = -2,
            // which counts as 2. Taking the absolute value in each block keeps blocks of opposite
            // phase from cancelling one another.
            sum += std::abs(a.red - b.red - c.red + d.red) +
                   std::abs(a.green - b.green - c.green + d.green) +
                   std::abs(a.blue - b.blue - c.blue + d.blue);
            blocks += 3;
        }
    }
    // Each pixel adds its deviation once to the block's sum, hence the 4: the 2 from the example
    // above becomes an amplitude of 0.5. The count rises by 3 a block, one for each channel.
    return sum / 4 / static_cast<double>(blocks);
}

// Every radius the dialog accepts keeps the repair stable for as many iterations as it accepts:
// the finest pattern a picture holds, grey levels that alternate from pixel to pixel, fades.
// Just above the range it grows instead, so the limit is where stability ends, not a guess.
TEST(PictureOperations, EveryRepairRadiusAcceptedKeepsTheRepairStable) {
    const OperationParameter& radius = ParameterOf("repair", "radius");
    // The highest count gives an unstable step the most room to grow, so fewer iterations are
    // covered too.
    const int iterations = static_cast<int>(ParameterOf("repair", "iterations").highest);
    // Neighbours differ by a single level, 128 and 129, in mid-range, so a growing pattern has
    // room on both sides before it meets 0 or 255.
    const CxImage alternating =
        test::MakePicture(64, 64, 24, [](int x, int y) { return test::Grey(128 + (x + y) % 2); });
    const double before = CheckerboardAmplitude(alternating);
    // Checks the measure itself before anything relies on it: levels one apart deviate by a half
    // from their mean.
    ASSERT_EQ(before, 0.5);
    // Each run starts from a fresh copy, so no radius sees the result of another. Repair is called
    // directly, past the table's range check, which lets the runs below use radii the dialog
    // refuses.
    const auto after = [&](double r) {
        CxImage image = alternating;
        EXPECT_OK(image.Repair(static_cast<float>(r), iterations, 0));
        return CheckerboardAmplitude(image);
    };
    // The lowest radius is 0, which must leave the pattern exactly as it was.
    EXPECT_EQ(after(radius.lowest), before);
    // At 0.125 and at 0.25 the amplitude must fall from 0.5 to below 0.125.
    for (const double r : {radius.highest / 2, radius.highest}) {
        EXPECT_LT(after(r), before / 4) << "radius " << r;
    }
    // With a limit of 0.25 these radii are 0.3 and 0.35, and the growth must be larger at the
    // second. A negative radius sharpens the pattern instead of smoothing it, which is why the
    // range starts at 0. If Repair began to refuse such values itself, the check inside the lambda
    // would fail.
    EXPECT_GT(after(radius.highest * 1.2), before);
    EXPECT_GT(after(radius.highest * 1.4), 2 * before);
    EXPECT_GT(after(-0.05), 10 * before);
}

}  // namespace
}  // namespace pagemoor
