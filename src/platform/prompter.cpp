/*
 * Holds the rules shared by message boxes and save dialogs, and a prompter that answers from a
 * queue instead of a display. Scripted replies go in at the back of the queue; each question is
 * first recorded, then takes the front reply if its kind fits. Whatever cannot be answered from
 * the script adds a line to the problems and ends as a dismissed box or an empty optional, so the
 * calling command carries on and the mismatch shows up afterwards.
 */
#include "platform/prompter.h"

#include <QFileInfo>

namespace pagemoor {

Prompter::~Prompter() = default;

Answer DismissAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return Answer::Ok;
    case MessageButtons::YesNo:
        return Answer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::RetryCancel:
        break;
    }
    // Reached by the three sets that have a Cancel button.
    return Answer::Cancel;
}

bool IsButtonOf(Answer answer, MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return answer == Answer::Ok;
    case MessageButtons::OkCancel:
        return answer == Answer::Ok || answer == Answer::Cancel;
    case MessageButtons::YesNo:
        return answer == Answer::Yes || answer == Answer::No;
    case MessageButtons::YesNoCancel:
        return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
    case MessageButtons::RetryCancel:
        return answer == Answer::Retry || answer == Answer::Cancel;
    }
    return false;
}

QString WithDefaultExtension(const QString& path, const QString& defaultExtension) {
    // The suffix is what follows the last dot of the file name, so "trip.v2" counts as having one
    // and stays as it is, while "trip" with "abm" becomes "trip.abm". An empty path is returned
    // empty rather than turned into a bare extension.
    if (path.isEmpty() || defaultExtension.isEmpty() || !QFileInfo(path).suffix().isEmpty()) {
        return path;
    }
    return path + QLatin1Char('.') + defaultExtension;
}

ScriptedPrompter& ScriptedPrompter::Reply(Answer answer) {
    replies_.push_back({Kind::Message, answer, false, {}, {}, {}});
    return *this;
}

// An empty optional scripts the user cancelling. The Answer in the entry is filler, since path
// questions look at the cancelled flag and the path alone.
ScriptedPrompter& ScriptedPrompter::ReplyOpen(std::optional<QString> path) {
    replies_.push_back(
        {Kind::OpenFile, Answer::Ok, !path.has_value(), path.value_or(QString()), {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ReplySave(std::optional<QString> path) {
    replies_.push_back(
        {Kind::SaveFile, Answer::Ok, !path.has_value(), path.value_or(QString()), {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ReplyFolder(std::optional<QString> folder) {
    replies_.push_back(
        {Kind::ChooseFolder, Answer::Ok, !folder.has_value(), folder.value_or(QString()), {}, {}});
    return *this;
}

// The invalid QColor stored for a cancelled reply never reaches the caller, because ChooseColour
// tests the flag first.
ScriptedPrompter& ScriptedPrompter::ReplyColour(std::optional<QColor> colour) {
    replies_.push_back(
        {Kind::ChooseColour, Answer::Ok, !colour.has_value(), {}, colour.value_or(QColor()), {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ReplyFont(std::optional<FontChoice> font) {
    replies_.push_back(
        {Kind::ChooseFont, Answer::Ok, !font.has_value(), {}, {}, font.value_or(FontChoice())});
    return *this;
}

bool ScriptedPrompter::Next(Kind kind, const QString& what, ScriptedReply& reply) {
    if (replies_.empty()) {
        problems_ << QStringLiteral("unexpected question: ") + what;
        return false;
    }
    // A reply of another kind stays at the front of the queue. It can still serve a later question
    // of its own kind; until then each other question fails here too, and done() stays false.
    if (replies_.front().kind != kind) {
        problems_ << QStringLiteral("question of another kind than scripted: ") + what;
        return false;
    }
    // Copied out before the pop, which destroys the queue's element.
    reply = replies_.front();
    replies_.pop_front();
    return true;
}

Answer ScriptedPrompter::Message(const QString& text, const QString& caption,
                                 MessageButtons buttons, MessageIcon icon) {
    // Recorded before the script is consulted, so a question that finds no fitting reply still
    // appears in questions().
    questions_.push_back({Kind::Message, text, caption, buttons, icon, {}, {}, {}, {}});
    ScriptedReply reply;
    if (!Next(Kind::Message, text, reply)) {
        return DismissAnswer(buttons);
    }
    const Answer answer = reply.answer;
    // The reply has already left the queue at this point, so a wrong button uses it up.
    // Reply(Answer::No) met by an OkCancel box adds a problem and returns Cancel.
    if (!IsButtonOf(answer, buttons)) {
        problems_ << QStringLiteral("scripted answer is not a button of: ") + text;
        return DismissAnswer(buttons);
    }
    return answer;
}

std::optional<QString> ScriptedPrompter::NextPath(Kind kind, const QString& what) {
    ScriptedReply reply;
    // A failed match and a scripted cancel look the same to the caller; only the failed match
    // leaves an entry in problems().
    if (!Next(kind, what, reply) || reply.cancelled) {
        return std::nullopt;
    }
    return reply.path;
}

std::optional<QString> ScriptedPrompter::OpenFile(const FileQuestion& question) {
    questions_.push_back({Kind::OpenFile, question.title, {}, {}, {}, question, {}, {}, {}});
    return NextPath(Kind::OpenFile, QStringLiteral("open file ") + question.title);
}

std::optional<QString> ScriptedPrompter::SaveFile(const FileQuestion& question) {
    questions_.push_back({Kind::SaveFile, question.title, {}, {}, {}, question, {}, {}, {}});
    const auto path = NextPath(Kind::SaveFile, QStringLiteral("save file ") + question.title);
    if (!path) {
        return std::nullopt;
    }
    // The scripted path stands for what the user typed, so a script giving "trip" with default
    // extension "abm" yields "trip.abm".
    return WithDefaultExtension(*path, question.defaultExtension);
}

std::optional<QString> ScriptedPrompter::ChooseFolder(const QString& title,
                                                      const QString& initialFolder) {
    questions_.push_back({Kind::ChooseFolder, title, {}, {}, {}, {}, initialFolder, {}, {}});
    return NextPath(Kind::ChooseFolder, QStringLiteral("choose folder ") + title);
}

std::optional<QColor> ScriptedPrompter::ChooseColour(const QColor& initial) {
    questions_.push_back({Kind::ChooseColour, {}, {}, {}, {}, {}, {}, initial, {}});
    ScriptedReply reply;
    if (!Next(Kind::ChooseColour, QStringLiteral("choose colour"), reply) || reply.cancelled) {
        return std::nullopt;
    }
    return reply.colour;
}

std::optional<FontChoice> ScriptedPrompter::ChooseFont(const FontChoice& initial) {
    // The initial face doubles as the question's text, as this question has no title.
    questions_.push_back({Kind::ChooseFont, initial.face, {}, {}, {}, {}, {}, {}, initial});
    ScriptedReply reply;
    if (!Next(Kind::ChooseFont, QStringLiteral("choose font ") + initial.face, reply) ||
        reply.cancelled) {
        return std::nullopt;
    }
    return reply.font;
}

}  // namespace pagemoor
