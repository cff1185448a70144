/*
 * Follows a language choice from the system locale to the text shown: locale to id, id and program
 * to file name, and English text to its translation in that file. LangLookup writes small files
 * into a temporary folder and reads them through the language set with SetLanguage. The last tests
 * read the real language files from the build's folder.
 */
#include "lang/lang.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pagemoor {
namespace {

struct LocaleCase {
    const char* locale;
    int id;
    const char* editorFile;
    const char* viewerFile;
};

class LocaleMapping : public testing::TestWithParam<LocaleCase> {};

// Id 0 with two empty file names is the result for a locale without a language file. Of the
// Chinese locales listed, zh_CN alone gets the schinese.lan and folivo.sch pair.
TEST_P(LocaleMapping, ChoosesTheLanguageFile) {
    const LocaleCase& c = GetParam();
    const int id = LanguageIdFor(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(LanguageFileName(LangProgram::Editor, id), c.editorFile);
    EXPECT_EQ(LanguageFileName(LangProgram::Viewer, id), c.viewerFile);
}

INSTANTIATE_TEST_SUITE_P(Lang, LocaleMapping,
                         testing::Values(LocaleCase{"zh_TW", 1028, "tchinese.lan", "folivo.tch"},
                                         LocaleCase{"zh_HK", 3076, "tchinese.lan", "folivo.tch"},
                                         LocaleCase{"zh_SG", 4100, "tchinese.lan", "folivo.tch"},
                                         LocaleCase{"zh_MO", 5124, "tchinese.lan", "folivo.tch"},
                                         LocaleCase{"zh_CN", 2052, "schinese.lan", "folivo.sch"},
                                         LocaleCase{"en_US", 0, "", ""},
                                         LocaleCase{"de_DE", 0, "", ""},
                                         LocaleCase{"ja_JP", 0, "", ""}));

TEST(Lang, EnglishTextsOfBothPrograms) {
    EXPECT_EQ(EnglishText(LangProgram::Viewer, 103), "Slide show");
    EXPECT_EQ(EnglishText(LangProgram::Viewer, 110), "Zoom In");
    EXPECT_EQ(EnglishText(LangProgram::Viewer, 111), "100%");
    EXPECT_EQ(EnglishText(LangProgram::Viewer, 115), "Close");
    EXPECT_EQ(EnglishText(LangProgram::Viewer, 104), "");  // the picture control, not a text
    EXPECT_EQ(EnglishText(LangProgram::Editor, 308), PAGEMOOR_TEST_WEB_ADDRESS);
    // Ids belong to one program: 110 is "Zoom In" in the viewer but has no text in the editor.
    EXPECT_EQ(EnglishText(LangProgram::Editor, 110), "");
}

class LangLookup : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir(folder_.path()).mkpath("lang")); }
    // The language outlives a test, so it is cleared here, before folder_ is destroyed and its
    // path goes stale.
    void TearDown() override { SetLanguage({}); }

    void WriteFile(const QString& name, const QByteArray& bytes) {
        QFile file(folder_.filePath("lang/" + name));
        // A failed ASSERT in this helper leaves the helper and not the calling test, which runs on
        // with a recorded failure.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Builds the choice as a program would, through LanguageFileName: the viewer with 2052 reads
    // folivo.sch in the test's lang folder.
    void Use(LangProgram program, int languageId) {
        SetLanguage({program, LanguageFileName(program, languageId), folder_.filePath("lang")});
    }

    QTemporaryDir folder_;
};

TEST_F(LangLookup, TranslatesOnlyWhatTheFileHas) {
    WriteFile("folivo.sch", "[String]\nZoom In=放大\n");
    Use(LangProgram::Viewer, 2052);
    EXPECT_EQ(LoadLangString(110), "放大");
    EXPECT_EQ(LoadLangString(109), "Zoom Out");
    EXPECT_EQ(LoadLangString(115), "Close");
}

TEST_F(LangLookup, OtherLanguagesReadNoFile) {
    WriteFile("folivo.sch", "[String]\nZoom In=放大\n");
    WriteFile("folivo.tch", "[String]\nZoom In=放大\n");
    // 1033 is not among the ids that the locale table maps to a file, so the text stays English
    // although both viewer files are there.
    Use(LangProgram::Viewer, 1033);
    EXPECT_EQ(LoadLangString(110), "Zoom In");
}

TEST_F(LangLookup, EmptyTranslationAndOtherCase) {
    // Section and key match whatever their case, and the spaces around key and value are dropped.
    // A key with an empty value counts as untranslated, so "Zoom In" stays English.
    WriteFile("folivo.tch", "[string]\nzoom in=\nFIT WIDTH = 符合寬度 \n");
    Use(LangProgram::Viewer, 3076);
    EXPECT_EQ(LoadLangString(110), "Zoom In");
    EXPECT_EQ(LoadLangString(112), "符合寬度");
}

TEST_F(LangLookup, EachLookupReadsTheFileAgain) {
    Use(LangProgram::Viewer, 2052);
    EXPECT_EQ(LoadLangString(115), "Close");  // no file yet
    WriteFile("folivo.sch", "[String]\nClose=关闭\n");
    // The earlier miss must not be remembered, or a file that appears later would have no effect.
    EXPECT_EQ(LoadLangString(115), "关闭");
}

TEST_F(LangLookup, KeyIsTheTextBeforeItsFirstEquals) {
    WriteFile("x.lan", "[String]\nName=Nom\n");
    const QString file = folder_.filePath("lang/x.lan");
    // The text holds an equals sign itself, so the lookup uses "Name" and finds "Nom". In the next
    // line the key "Other" is missing, and the whole text comes back, not just its key.
    EXPECT_EQ(TranslateText("Name=Value", file), "Nom");
    EXPECT_EQ(TranslateText("Other=Name", file), "Other=Name");
}

// The language files the build puts beside the programs.
TEST(LangFiles, ViewerFilesTranslateEveryTooltip) {
    for (const char* name : {"folivo.tch", "folivo.sch"}) {
        const QString path = QStringLiteral(PAGEMOOR_TEST_LANG_DIR "/") + name;
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        QStringList seen;
        // Id 104 is left out because it has no text to translate.
        for (std::uint16_t id : {103, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115}) {
            const QString english = EnglishText(LangProgram::Viewer, id);
            const QString translated = TranslateText(english, path);
            EXPECT_NE(translated, english) << name << ": " << english.toStdString();
            // The list starts anew for each file, so two tooltips must not share a translation
            // within one language, while the two languages may agree.
            EXPECT_FALSE(seen.contains(translated)) << name << ": " << translated.toStdString();
            seen << translated;
            // Every translation is Chinese script, not mojibake: CJK ideographs only.
            for (const QChar c : translated) {
                EXPECT_TRUE(c.script() == QChar::Script_Han) << translated.toStdString();
            }
        }
    }
}

TEST(LangFiles, EditorFilesTranslateTheWebAddress) {
    const QString english = EnglishText(LangProgram::Editor, 308);
    // The English address itself serves as the key, so changing it means changing the key in both
    // language files too.
    EXPECT_EQ(TranslateText(english, PAGEMOOR_TEST_LANG_DIR "/tchinese.lan"),
              PAGEMOOR_TEST_WEB_ADDRESS_TCH);
    EXPECT_EQ(TranslateText(english, PAGEMOOR_TEST_LANG_DIR "/schinese.lan"),
              PAGEMOOR_TEST_WEB_ADDRESS_SCH);
}

}  // namespace
}  // namespace pagemoor
