#pragma once

// The prompter the programs install: every question is a modal Qt dialog owned by a window.

#include "platform/prompter.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace pagemoor {

class DialogPrompter : public Prompter {
public:
    // Dialogs are centred on and owned by `owner` (none: top-level dialogs).
    explicit DialogPrompter(QWidget* owner = nullptr);

    Answer Message(const QString& text, const QString& caption, MessageButtons buttons,
                   MessageIcon icon) override;
    std::optional<QString> OpenFile(const FileQuestion& question) override;
    std::optional<QString> SaveFile(const FileQuestion& question) override;
    std::optional<QString> ChooseFolder(const QString& title,
                                        const QString& initialFolder) override;
    std::optional<QColor> ChooseColour(const QColor& initial) override;
    // Qt's font dialog offers no text colour: the colour comes back as it went in.
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;

private:
    QPointer<QWidget> owner_;
};

// The prompter a window asks through: the one installed (tests), else Qt's dialogs over the
// window, made when first needed.
class DialogAsker {
public:
    explicit DialogAsker(QWidget* owner)
        : owner_(owner) {}

    // Not owned; null brings back Qt's dialogs.
    void Set(Prompter* prompter) { prompter_ = prompter; }
    // The prompter installed, null when there is none (what a window hands on to the windows it
    // opens, so that they ask the same way).
    Prompter* Installed() const { return prompter_; }
    Prompter& Get();

private:
    QPointer<QWidget> owner_;
    Prompter* prompter_ = nullptr;
    std::unique_ptr<Prompter> own_;
};

}  // namespace pagemoor
