#pragma once

// The one way commands ask the user something: a message box with buttons, a file to open or
// to save, a folder, a colour, a font. The editor installs a prompter that shows Qt dialogs; tests
// install a ScriptedPrompter that answers from a script and records every question, so that
// commands run unchanged without a display.

#include "platform/file_filter.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace pagemoor {

// Buttons of a message box (MB_OK, MB_OKCANCEL, ...).
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

enum class MessageIcon { None, Information, Question, Warning, Error };

// The button the user chose, with the Windows ids (IDOK, IDCANCEL, ...). Closing a box
// without choosing answers Cancel where there is a Cancel button, else the only other choice.
enum class Answer { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct FileQuestion {
    QString title;                 // empty: the dialog's own title
    FileFilter filter;             // the "A|*.a|B|*.b||" form, parsed
    QString defaultExtension;      // appended (with a dot) to a saved name that has none
    QString initialPath;           // folder, or file name to start with
    bool confirmOverwrite = true;  // save only: ask before replacing an existing file
};

// A font as the font dialog shows and returns it. Weights are on the 100 (thin) to 900 (black)
// scale, 400 normal and 700 bold. The colour is the text colour the dialog offers with the
// effects.
struct FontChoice {
    QString face;
    int size = 120;  // tenths of a point
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    QColor colour = Qt::black;
    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

class Prompter {
public:
    virtual ~Prompter();

    virtual Answer Message(const QString& text, const QString& caption, MessageButtons buttons,
                           MessageIcon icon) = 0;
    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<QString> OpenFile(const FileQuestion& question) = 0;
    virtual std::optional<QString> SaveFile(const FileQuestion& question) = 0;
    // The chosen folder. A location without a path in the file system (a network place, the
    // trash) comes back as its URL, with a scheme, so that callers can tell it from a path.
    virtual std::optional<QString> ChooseFolder(const QString& title,
                                                const QString& initialFolder) = 0;
    virtual std::optional<QColor> ChooseColour(const QColor& initial) = 0;
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& initial) = 0;
};

// The caption of the program's message boxes.
inline QString MessageCaption() {
    return QStringLiteral("Pagemoor");
}

// What closing a message box without choosing answers: Cancel where the box has it, else No
// (Yes/No) or Ok (a box with only Ok).
Answer DismissAnswer(MessageButtons buttons);
// True when the answer is one of the box's buttons.
bool IsButtonOf(Answer answer, MessageButtons buttons);

// The name a save dialog returns for what the user typed: the default extension is appended
// when the name has none, as users of file dialogs expect on every system.
QString WithDefaultExtension(const QString& path, const QString& defaultExtension);

// A prompter for tests. Each question takes the next scripted reply, which must be of the
// question's kind; every question is recorded. A question with no reply, or with a reply of
// another kind, is recorded as a problem and answered as cancelled, so that a test which did
// not expect it fails on problems() rather than hanging on a dialog.
class ScriptedPrompter : public Prompter {
public:
    enum class Kind { Message, OpenFile, SaveFile, ChooseFolder, ChooseColour, ChooseFont };

    struct Question {
        Kind kind;
        QString text;     // message text or dialog title
        QString caption;  // message caption
        MessageButtons buttons = MessageButtons::Ok;
        MessageIcon icon = MessageIcon::None;
        FileQuestion file;
        QString initialFolder;
        QColor colour;    // the colour dialog's initial colour
        FontChoice font;  // what the font dialog opened with
    };

    // Scripting, in the order the questions will come.
    ScriptedPrompter& Reply(Answer answer);
    ScriptedPrompter& ReplyOpen(std::optional<QString> path);
    ScriptedPrompter& ReplySave(std::optional<QString> path);
    ScriptedPrompter& ReplyFolder(std::optional<QString> folder);
    ScriptedPrompter& ReplyColour(std::optional<QColor> colour);
    ScriptedPrompter& ReplyFont(std::optional<FontChoice> font);

    const std::vector<Question>& questions() const { return questions_; }
    const QStringList& problems() const { return problems_; }
    // True when every scripted reply was used.
    bool done() const { return replies_.empty(); }

    Answer Message(const QString& text, const QString& caption, MessageButtons buttons,
                   MessageIcon icon) override;
    std::optional<QString> OpenFile(const FileQuestion& question) override;
    std::optional<QString> SaveFile(const FileQuestion& question) override;
    std::optional<QString> ChooseFolder(const QString& title,
                                        const QString& initialFolder) override;
    std::optional<QColor> ChooseColour(const QColor& initial) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;

private:
    struct ScriptedReply {
        Kind kind;
        Answer answer = Answer::Ok;  // for messages
        bool cancelled = false;      // for the choosers
        QString path;
        QColor colour;
        FontChoice font;
    };
    // Takes the next reply when it is of the kind asked; false (a problem) otherwise.
    bool Next(Kind kind, const QString& what, ScriptedReply& reply);
    std::optional<QString> NextPath(Kind kind, const QString& what);

    std::deque<ScriptedReply> replies_;
    std::vector<Question> questions_;
    QStringList problems_;
};

}  // namespace pagemoor
