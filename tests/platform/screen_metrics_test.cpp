/*
 * Checks the screen measurements used for layout and the setting text that can replace them.
 * FromSetting takes five numbers separated by commas and a stream for messages. The tests hand it
 * a temporary file and read that back, so both the result and the silence or complaint can be
 * checked.
 */
#include "platform/screen_metrics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace pagemoor {
namespace {

// The rewind is needed because the file position is at the end after writing, and C requires
// repositioning between writing and reading a stream.
std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        text += buffer;
    }
    return text;
}

TEST(ScreenMetrics, DefaultsAreA96DpiFullHdScreen) {
    const ScreenMetrics metrics;
    // The millimetres follow from the dots per inch: 1920 / 96 * 25.4 = 508, and 1080 / 96 * 25.4
    // = 285.75, rounded to 286.
    EXPECT_EQ(metrics, (ScreenMetrics{1920, 1080, 508, 286, 96}));
    EXPECT_EQ(metrics.Horizontal().pixels, 1920);
    EXPECT_EQ(metrics.Vertical().millimetres, 286);
}

TEST(ScreenMetrics, SettingOverridesTheDefaults) {
    std::FILE* messages = std::tmpfile();
    EXPECT_EQ(ScreenMetrics::FromSetting("1024,768,320,240,96", messages),
              (ScreenMetrics{1024, 768, 320, 240, 96}));
    EXPECT_EQ(ScreenMetrics::FromSetting(" 800, 600 ,200,150, 72", messages),
              (ScreenMetrics{800, 600, 200, 150, 72}));
    // A null pointer means no setting and gives no message, unlike the empty text among the bad
    // settings below.
    EXPECT_EQ(ScreenMetrics::FromSetting(nullptr, messages), ScreenMetrics{});
    EXPECT_EQ(ReadAll(messages), "");
    std::fclose(messages);
}

class BadSetting : public testing::TestWithParam<const char*> {};

TEST_P(BadSetting, KeepsTheDefaultsAndSaysWhyInOneLine) {
    std::FILE* messages = std::tmpfile();
    EXPECT_EQ(ScreenMetrics::FromSetting(GetParam(), messages), ScreenMetrics{});
    const std::string text = ReadAll(messages);
    std::fclose(messages);
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(text.rfind("pagemoor: ignoring PAGEMOOR_SCREEN=\"", 0), 0u) << text;
    EXPECT_NE(text.find("HORZRES,VERTRES,HORZSIZE,VERTSIZE,LOGPIXELSY"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

INSTANTIATE_TEST_SUITE_P(ScreenMetrics, BadSetting,
                         testing::Values("", "1024,768,320,240", "1024,768,320,240,96,1",
                                         "1024,768,0,240,96", "1024,768,-320,240,96",
                                         "1024,768,320x,240,96", "a,b,c,d,e",
                                         "99999999999,768,320,240,96", "1024,,320,240,96"));

}  // namespace
}  // namespace pagemoor
