/*
 * Finds a numbered text in the English table of the current program and replaces it with a
 * translation when a language file is set. ForUser turns the system locale into an id and the id
 * into a file name; SetLanguage stores that setup in one shared object, which LoadLangString
 * consults on every call. Before SetLanguage runs, the default setup applies, giving the editor's
 * texts in English.
 */
#include "lang/lang.h"

#include "lang/web_address.h"
#include "platform/app_paths.h"
#include "platform/profile_reader.h"

#include <QDir>

#include <array>
#include <utility>

namespace pagemoor {
namespace {

struct TextEntry {
    std::uint16_t id;
    const char* english;
};

// The editor's numbered texts that go through the language file.
constexpr std::array kEditorTexts{
    TextEntry{308, PAGEMOOR_WEB_ADDRESS},
};

// The viewer's button tooltips.
constexpr std::array kViewerTexts{
    TextEntry{103, "Slide show"}, TextEntry{105, "First"},      TextEntry{106, "Previous"},
    TextEntry{107, "Next"},       TextEntry{108, "Last"},       TextEntry{109, "Zoom Out"},
    TextEntry{110, "Zoom In"},    TextEntry{111, "100%"},       TextEntry{112, "Fit Width"},
    TextEntry{113, "Fit Height"}, TextEntry{114, "Fit Window"}, TextEntry{115, "Close"},
};

// Scans in order and returns the first match, or a null string for an unknown id.
template <std::size_t N>
QString Find(const std::array<TextEntry, N>& table, std::uint16_t id) {
    for (const TextEntry& entry : table) {
        if (entry.id == id) {
            return QString::fromUtf8(entry.english);
        }
    }
    return {};
}

// Built on first use, so it does not depend on the order of static initialisation. Nothing locks
// it: SetLanguage must not run while another thread reads.
LanguageSetup& Current() {
    static LanguageSetup setup;
    return setup;
}

}  // namespace

// The territory decides, not the script: Chinese with a territory not listed here gives 0 and so
// stays English.
int LanguageIdFor(const QLocale& locale) {
    if (locale.language() != QLocale::Chinese) {
        return 0;
    }
    switch (locale.territory()) {
    case QLocale::Taiwan:
        return 1028;
    case QLocale::HongKong:
        return 3076;
    case QLocale::Singapore:
        return 4100;
    case QLocale::Macao:
        return 5124;
    case QLocale::China:
        return 2052;
    default:
        return 0;
    }
}

// The four Traditional Chinese ids share one file per program.
QString LanguageFileName(LangProgram program, int languageId) {
    const bool editor = program == LangProgram::Editor;
    switch (languageId) {
    case 1028:
    case 3076:
    case 4100:
    case 5124:
        return editor ? QStringLiteral("tchinese.lan") : QStringLiteral("folivo.tch");
    case 2052:
        return editor ? QStringLiteral("schinese.lan") : QStringLiteral("folivo.sch");
    default:
        return {};
    }
}

QString EnglishText(LangProgram program, std::uint16_t id) {
    // Ids belong to one program: 103 is "Slide show" in the viewer and empty in the editor.
    return program == LangProgram::Editor ? Find(kEditorTexts, id) : Find(kViewerTexts, id);
}

LanguageSetup LanguageSetup::ForUser(LangProgram program) {
    return {program, LanguageFileName(program, LanguageIdFor(QLocale::system())), LangFolder()};
}

void SetLanguage(const LanguageSetup& setup) {
    Current() = setup;
}

const LanguageSetup& CurrentLanguage() {
    return Current();
}

// A text "a=b" is looked up under "a", since a key ends at the first equals sign. The whole "a=b"
// is still what comes back when there is no translation.
QString TranslateText(const QString& english, const QString& languageFilePath) {
    const qsizetype equals = english.indexOf(QLatin1Char('='));
    const QString key = equals < 0 ? english : english.left(equals);
    const QString value =
        ReadProfileString(languageFilePath, QStringLiteral("String"), key, english);
    return value.isEmpty() ? english : value;
}

QString LoadLangString(std::uint16_t id) {
    const LanguageSetup& setup = Current();
    const QString english = EnglishText(setup.program, id);
    if (setup.fileName.isEmpty()) {
        return english;
    }
    return TranslateText(english, QDir(setup.folder).filePath(setup.fileName));
}

}  // namespace pagemoor
