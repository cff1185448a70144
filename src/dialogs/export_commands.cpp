/*
 * Runs the three exports through one shared sequence. Each command refuses an empty album, shows
 * its dialog, and packs what is particular to it into an ExportJob; RunExport then does the work
 * under a progress dialog and turns the report into messages. A report is judged in a fixed order:
 * stopped by the user, nothing written, written with problems, and last the offer to open the
 * result. All questions of one command go through the same prompter, including those its dialog
 * asks.
 */
#include "dialogs/export_commands.h"

#include "dialogs/export_dlgs.h"
#include "export/export_photos.h"
#include "export/export_viewer.h"
#include "export/export_web.h"
#include "uikit/dialog_prompter.h"
#include "uikit/report_list.h"
#include "uikit/wait_cursor.h"
#include "uikit/work_progress.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace pagemoor {
namespace {

// Free functions have no tr() of their own, so their texts are looked up under this one context
// name, which translation files must use too.
QString Tr(const char* text) {
    return QCoreApplication::translate("ExportCommands", text);
}

// What differs between the three exports once their dialog is answered.
struct ExportJob {
    QString title;
    // Called once, before RunExport returns, so the commands may let it capture their local
    // variables by reference.
    std::function<ExportReport(const ExportOptions&)> run;
    // The file the offer opens, relative to the folder written; empty: the folder itself.
    QString opened;
};

void Tell(Prompter& ask, const QString& text, MessageIcon icon) {
    ask.Message(text, MessageCaption(), MessageButtons::Ok, icon);
}

// True, after saying so, when the album has nothing to export: no dialog is worth showing then.
bool RefuseEmptyAlbum(const CAlbum& album, Prompter& ask) {
    if (album.PageCount() > 0) {
        return false;
    }
    Tell(ask, Tr("The album has no pages to export."), MessageIcon::Information);
    return true;
}

// What went wrong, as sections of one message: the files that could not be written, then the
// pictures that could not be drawn. Empty when nothing did.
QString Problems(const ExportReport& report) {
    // Both lists are gathered first, so that a heading appears only when it has entries under it
    // and the blank line stands only between two sections.
    QStringList failures;
    for (const ExportFailure& failure : report.failures) {
        failures << QString::fromStdString(failure.reason);
    }
    QStringList undrawn;
    for (const UndrawnPictures::Entry& picture : report.undrawnPictures) {
        undrawn << QString::fromStdString(picture.reason);
    }
    QStringList sections;
    if (!failures.isEmpty()) {
        sections << ListedText(Tr("These could not be written:"), failures);
    }
    if (!undrawn.isEmpty()) {
        sections << ListedText(
            Tr("These pictures could not be drawn; the pages were written without them:"), undrawn);
    }
    return sections.join(QStringLiteral("\n\n"));
}

void OfferToOpen(const ExportJob& job, const QString& folder, Prompter& ask,
                 const ExportEnvironment& env) {
    // A relative name is resolved inside the folder written. If the target does not exist, the
    // offer is dropped without a message.
    const QString target = job.opened.isEmpty() ? folder : QDir(folder).filePath(job.opened);
    if (!QFileInfo::exists(target)) {
        return;
    }
    // The two-argument arg() fills both places in one pass, so a folder name that itself contains
    // %2 is left as it is.
    const QString question =
        job.opened.isEmpty()
            ? Tr("The album was exported to %1.\nOpen the folder?").arg(folder)
            : Tr("The album was exported to %1.\nOpen %2?").arg(folder, job.opened);
    if (ask.Message(question, MessageCaption(), MessageButtons::YesNo, MessageIcon::Question) !=
        Answer::Yes) {
        return;
    }
    const QUrl url = QUrl::fromLocalFile(target);
    // The environment's opener replaces the desktop's handler when it is set; either one reports
    // failure by returning false.
    const bool opened = env.openUrl ? env.openUrl(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        Tell(ask, Tr("%1 could not be opened.").arg(target), MessageIcon::Warning);
    }
}

void RunExport(const CAlbum& album, QWidget* parent, const ExportEnvironment& env, Prompter& ask,
               const ExportJob& job) {
    // Filled from the progress calls, since the message for a stopped export needs the count; it
    // stays 0 if the export ends before its first call.
    int pagesDone = 0;
    ExportReport report;
    {
        // The inner scope ends the wait cursor and the progress dialog before any message box
        // below is shown.
        WorkProgress progress(parent, job.title, env.progressDelay);
        const WaitCursor wait;
        ExportOptions options;
        options.cache = env.cache;
        options.programFolder = env.programFolder;
        // Update's answer is handed back to the export, which is how a cancel reaches it between
        // two pages. The captured locals outlive the run.
        options.progress = [&](int done, int total) {
            pagesDone = done;
            return progress.Update(done, total, Tr("Exported page %1 of %2.").arg(done).arg(total));
        };
        report = job.run(options);
    }

    const QString folder = QString::fromStdString(report.folder);
    const QString problems = Problems(report);
    // Tested before the empty folder, so a stopped export is always reported as stopped. The
    // folder is filled in last, because a later arg() would replace a place marker that occurs in
    // its name.
    if (report.cancelled) {
        QString text = Tr("The export was stopped; %1 of %2 pages were written to %3.")
                           .arg(pagesDone)
                           .arg(album.PageCount())
                           .arg(folder);
        if (!problems.isEmpty()) {
            text += QStringLiteral("\n\n") + problems;
        }
        Tell(ask, text, problems.isEmpty() ? MessageIcon::Information : MessageIcon::Warning);
        return;
    }
    // An empty folder in the report means that nothing was written, so there is nothing to offer
    // and the problems are given as the reason.
    if (report.folder.empty()) {
        Tell(ask, Tr("Nothing was exported.") + QStringLiteral("\n\n") + problems,
             MessageIcon::Warning);
        return;
    }
    // Problems do not end the command here: the rest was written, so the offer to open it still
    // follows.
    if (!problems.isEmpty()) {
        Tell(ask, problems, MessageIcon::Warning);
    }
    OfferToOpen(job, folder, ask, env);
}

}  // namespace

// The asker must live until the command returns, because the dialog and RunExport both use the
// prompter obtained from it.
void ExportPhotosCommand(const CAlbum& album, QWidget* parent, const ExportEnvironment& env) {
    DialogAsker asker(parent);
    asker.Set(env.prompter);
    Prompter& ask = asker.Get();
    if (RefuseEmptyAlbum(album, ask)) {
        return;
    }
    CExportPhotosDlg dialog(parent);
    dialog.SetPrompter(&ask);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Copied out of the dialog once; the export's lambda refers to this copy.
    const PhotoExportChoices choices = dialog.Choices();
    RunExport(album, parent, env, ask,
              {Tr("Export photos"),
               [&](const ExportOptions& options) { return ExportPhotos(album, choices, options); },
               {}});
}

void ExportWebCommand(const CAlbum& album, QWidget* parent, const ExportEnvironment& env) {
    DialogAsker asker(parent);
    asker.Set(env.prompter);
    Prompter& ask = asker.Get();
    if (RefuseEmptyAlbum(album, ask)) {
        return;
    }
    CExportWebDlg dialog(parent);
    dialog.SetPrompter(&ask);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::string folder = dialog.Folder();
    // Naming the first index file makes the offer open the site's start page instead of its
    // folder.
    RunExport(album, parent, env, ask,
              {Tr("Export web pages"),
               [&](const ExportOptions& options) { return ExportWebPages(album, folder, options); },
               QString::fromStdString(IndexFileName(0))});
}

void ExportAlbumCommand(const CAlbum& album, QWidget* parent, const ExportEnvironment& env) {
    DialogAsker asker(parent);
    asker.Set(env.prompter);
    Prompter& ask = asker.Get();
    if (RefuseEmptyAlbum(album, ask)) {
        return;
    }
    CExportAlbumDlg dialog(parent);
    dialog.SetPrompter(&ask);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::string folder = dialog.Folder();
    // With no file named, the offer is for the folder itself.
    RunExport(
        album, parent, env, ask,
        {Tr("Export the album"),
         [&](const ExportOptions& options) { return ExportViewerAlbum(album, folder, options); },
         {}});
}

}  // namespace pagemoor
