#pragma once

// Numbered user-interface texts, in English, replaced by translations from an optional language
// file. Only Traditional and Simplified Chinese have files. The file is chosen once at start
// from the user's language, and read again at every lookup, so a changed file counts at once.

#include <QLocale>
#include <QString>

#include <cstdint>

namespace pagemoor {

enum class LangProgram { Editor, Viewer };

// The Windows language id the files are chosen by: zh_TW 1028, zh_HK 3076, zh_SG 4100,
// zh_MO 5124, zh_CN 2052; 0 for every other language.
int LanguageIdFor(const QLocale& locale);

// The language file of a program for a language id, or empty when there is none:
// the editor reads "tchinese.lan" / "schinese.lan", the viewer "folivo.tch" / "folivo.sch".
QString LanguageFileName(LangProgram program, int languageId);

// The English text of a program's text id; empty for an id the program does not have.
QString EnglishText(LangProgram program, std::uint16_t id);

struct LanguageSetup {
    LangProgram program = LangProgram::Editor;
    QString fileName;  // empty: no language file
    QString folder;    // where the file lies: the lang folder beside the program

    // The setup for the running user: the file for the system locale, in LangFolder().
    static LanguageSetup ForUser(LangProgram program);
};

// Start-up: sets the program whose texts are looked up and its language file. Call before the
// main window exists.
void SetLanguage(const LanguageSetup& setup);
const LanguageSetup& CurrentLanguage();

// The translation of a text, or its English text where the file has none. The file's key for a
// text is the English text up to its first "="; an empty translation counts as none.
QString LoadLangString(std::uint16_t id);
QString TranslateText(const QString& english, const QString& languageFilePath);

}  // namespace pagemoor
