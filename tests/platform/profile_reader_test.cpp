/*
 * Checks string lookup in INI files by writing real files to a temporary folder and reading them
 * back. The fixture's Write gives the path that ReadProfileString takes along with section, key,
 * default and an optional size limit. One shared profile serves the table of lookup rules, and the
 * single tests after it cover a missing file and the cutting of long values.
 */
#include "platform/profile_reader.h"
#include "support/case_name.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pagemoor {
namespace {

class ProfileReader : public testing::Test {
protected:
    // Hands back the path once the bytes are on disk: the QFile is closed when it goes out of
    // scope, before the caller can read. The name is the same each time and Truncate drops the old
    // content, so a test may call this repeatedly, but only the last profile exists.
    QString Write(const QByteArray& bytes) {
        const QString path = folder_.filePath("test.ini");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    QTemporaryDir folder_;
};

struct LookupCase {
    const char* name;
    const char* section;
    const char* key;
    const char* expected;
};

// ProfileReader already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class ProfileLookup : public ProfileReader, public testing::WithParamInterface<LookupCase> {};

// One file with the cases side by side.
const QByteArray kProfile = "\xEF\xBB\xBF; a comment=not a key\r\n"
                            "[Other]\r\n"
                            "Zoom In=from another section\r\n"
                            "  [ string ]  \r\n"
                            "Zoom In=\xE6\x94\xBE\xE5\xA4\xA7\r\n"
                            "zoom in=a later duplicate\r\n"
                            "   Fit Width   =   blanks around   \n"
                            "Quoted=\"  in quotes  \"\r\n"
                            "HalfQuoted=\"open\r\n"
                            "Empty=\r\n"
                            "NoEquals\r\n"
                            ";Commented=yes\r\n"
                            "100%=\xE5\xAF\xA6\xE9\x9A\x9B\xE5\xA4\xA7\xE5\xB0\x8F\r\n"
                            "[String]\r\n"
                            "Second Block=also found\r\n";

// "Zoom In" stands twice in the section, and the first line wins over the later duplicate. "Second
// Block" is found only if the search goes on to the second [String] block after the first one
// lacks the key.
TEST_P(ProfileLookup, FollowsTheProfileRules) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(ReadProfileString(Write(kProfile), c.section, c.key, "default"),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    ProfileReader, ProfileLookup,
    testing::Values(LookupCase{"Translation", "String", "Zoom In", "放大"},
                    LookupCase{"KeyInOtherCase", "String", "ZOOM in", "放大"},
                    LookupCase{"SectionInOtherCase", "STRING", "Zoom In", "放大"},
                    LookupCase{"BlanksIgnored", "String", "Fit Width", "blanks around"},
                    LookupCase{"QuotesRemoved", "String", "Quoted", "  in quotes  "},
                    LookupCase{"UnmatchedQuoteKept", "String", "HalfQuoted", "\"open"},
                    LookupCase{"EmptyValue", "String", "Empty", ""},
                    LookupCase{"PercentKey", "String", "100%", "實際大小"},
                    LookupCase{"RepeatedSection", "String", "Second Block", "also found"},
                    LookupCase{"OtherSection", "Other", "Zoom In", "from another section"},
                    LookupCase{"MissingKey", "String", "Close", "default"},
                    LookupCase{"LineWithoutEquals", "String", "NoEquals", "default"},
                    LookupCase{"CommentIsNoKey", "String", ";Commented", "default"},
                    LookupCase{"MissingSection", "Strings", "Zoom In", "default"}),
    test::CaseName());

TEST_F(ProfileReader, MissingFileGivesTheDefault) {
    EXPECT_EQ(ReadProfileString(folder_.filePath("none.ini"), "String", "Close", "Close"), "Close");
}

// The limit counts UTF-8 bytes and includes one for a terminator: the default of 1024 leaves 1023,
// and a limit of 4 turns "abcdef" into "abc". The default text is cut in the same way.
TEST_F(ProfileReader, LongValuesAreCutWithoutSplittingACharacter) {
    const QByteArray ascii(2000, 'a');
    EXPECT_EQ(ReadProfileString(Write("[String]\nk=" + ascii + "\n"), "String", "k", ""),
              QString(1023, 'a'));
    // 1022 ASCII bytes and then a three-byte character: it does not fit in 1023 bytes.
    const QByteArray mixed = QByteArray(1022, 'b') + "\xE6\x94\xBE" + "tail";
    // 1022 + 3 = 1025 bytes, so the character is left out whole and the result ends after the last
    // 'b', one byte short of the limit.
    EXPECT_EQ(ReadProfileString(Write("[String]\nk=" + mixed + "\n"), "String", "k", ""),
              QString(1022, 'b'));
    EXPECT_EQ(ReadProfileString(Write("[String]\n"), "String", "k", QString(3000, 'd')),
              QString(1023, 'd'));
    EXPECT_EQ(ReadProfileString(Write("[String]\nk=abcdef\n"), "String", "k", "", 4), "abc");
}

}  // namespace
}  // namespace pagemoor
