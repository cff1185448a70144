/*
 * Turns a menu command's id into a change of the picture. The id is looked up in a fixed table,
 * and the values come from the command's dialog or from the operation's presets. The operation
 * then works on a copy on a worker thread while the calling thread runs a nested event loop, and
 * the copy replaces the picture only on success. An unknown id, an invalid picture or a cancelled
 * dialog ends the command before beforeChange is called, so it records no undo step.
 */
#include "imageeditor/image_commands.h"

#include "imageeditor/parameter_dialogs.h"
#include "tasks/task_pool.h"
#include "uikit/wait_cursor.h"

#include <QEventLoop>
#include <QWidget>

#include <exception>
#include <optional>
#include <string>

namespace pagemoor {

namespace {

using namespace image_command;

// A row with hasDialog set needs its own case in Ask; without one it ends like a cancelled dialog.
// Those cases name the operation themselves, so changing the name in such a row does not change
// what runs. FindImageCommand hands out pointers into this table, which stays unchanged for the
// whole run.
const std::vector<ImageCommand> kCommands = {
    {kMirror, "Mirror", "mirror", false, false},
    {kFlip, "Flip", "flip", false, false},
    {kNegative, "Negative", "negative", false, false},
    {kRotateLeft, "Rotate Left", "rotate-left", false, false},
    {kRotateRight, "Rotate Right", "rotate-right", false, false},
    {kRotate, "Rotate...", "rotate", true, false},
    {kResample, "Resample...", "resample", true, true},
    {kGrayScale, "Gray Scale", "grayscale", false, false},
    {kDither, "Dither...", "dither", true, false},
    {kDecreaseBpp, "Decrease Bpp...", "decrease-bpp", true, false},
    {kIncreaseBpp, "Increase Bpp...", "increase-bpp", true, false},
    {kThreshold, "Threshold...", "threshold", true, false},
    {kColorize, "Colorize...", "colorize", true, false},
    {kGamma, "Gamma...", "gamma", true, false},
    {kLighten, "Lighten", "lighten", false, false},
    {kDarken, "Darken", "darken", false, false},
    {kContrast, "Contrast", "contrast", false, false},
    {kAddNoise, "Add Noise", "noise", false, false},
    {kMedian, "Median", "median", false, false},
    {kErode, "Erode", "erode", false, false},
    {kDilate, "Dilate", "dilate", false, false},
    {kBlur, "Blur", "blur", false, false},
    {kSoften, "Soften", "soften", false, false},
    {kSharpen, "Sharpen", "sharpen", false, false},
    {kEdge, "Edge", "edge", false, false},
    {kEmboss, "Emboss", "emboss", false, false},
    {kPseudoColors, "Pseudo Colors", "pseudo-colors", false, false},
    {kCombine, "Combine...", "combine", true, true},
    {kRepair, "Repair...", "repair", true, true},
};

// The text part stays empty here; a bool passed in becomes 1 or 0.
ParameterValue Number(double value) {
    return ParameterValue{value, {}};
}

// The operation with the values its dialog starts from: what a command without a dialog runs.
OperationRequest WithPresets(const char* name, const CxImage& image) {
    OperationRequest request;
    request.operation = FindPictureOperation(name);
    // Values carry no names and are matched by position, so they are pushed in the order the
    // operation declares its parameters. A parameter with presetOf gets a value worked out from
    // this picture, any other its fixed preset.
    for (const OperationParameter& parameter : request.operation->parameters) {
        request.values.push_back(
            Number(parameter.presetOf != nullptr ? parameter.presetOf(image) : parameter.preset));
    }
    return request;
}

OperationRequest Request(const char* name, ParameterValues values) {
    OperationRequest request;
    request.operation = FindPictureOperation(name);
    request.values = std::move(values);
    return request;
}

// Asks for the command's parameters: the operation to run with them, or nothing when the user
// cancelled.
std::optional<OperationRequest> Ask(const ImageCommand& command, const CxImage& image,
                                    QWidget* parent, Prompter& prompter) {
    if (!command.hasDialog) {
        return WithPresets(command.operation, image);
    }
    switch (command.id) {
    case kRotate: {
        CRotateDlg dialog(prompter, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return Request("rotate", {Number(dialog.Angle())});
    }
    case kResample: {
        CResampleDlg dialog(prompter, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return Request("resample", {Number(dialog.Factor()), Number(dialog.Fast())});
    }
    case kDither: {
        CDitherDlg dialog(prompter, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return Request("dither", {Number(dialog.Method())});
    }
    case kDecreaseBpp: {
        CDecreaseBppDlg dialog(prompter, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return Request("decrease-bpp", {Number(dialog.Bits()), Number(dialog.ErrorDiffusion()),
                                        Number(dialog.Optimized())});
    }
    case kIncreaseBpp: {
        CIncreaseBppDlg dialog(prompter, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return Request("increase-bpp", {Number(dialog.Bits())});
    }
    case kThreshold: {
        CThresholdDlg dialog(prompter, parent);
        // Set before exec so that the dialog opens on the operation's own preset for this picture.
        // front() is the first parameter, and the cast drops a fraction: 127.6 would become 127.
        // The preset has to lie between 0 and 255 to fit.
        dialog.SetLevel(
            static_cast<std::uint8_t>(WithPresets("threshold", image).values.front().number));
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return Request("threshold", {Number(dialog.Level())});
    }
    case kColorize: {
        CColorizeDlg dialog(prompter, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        // One dialog serves two operations: hue and saturation go to colorize as two values, while
        // red, green and blue go to shift-rgb as three.
        if (dialog.UseHsl()) {
            return Request("colorize", {Number(dialog.Hue()), Number(dialog.Saturation())});
        }
        return Request("shift-rgb",
                       {Number(dialog.Red()), Number(dialog.Green()), Number(dialog.Blue())});
    }
    case kGamma: {
        CGammaDlg dialog(prompter, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return Request("gamma", {Number(dialog.Correction())});
    }
    case kRepair: {
        CRepairDlg dialog(prompter, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return Request("repair", {Number(dialog.Radius()), Number(dialog.Iterations()),
                                  Number(dialog.ColorSpace())});
    }
    case kCombine: {
        CCombineDlg dialog(prompter, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        // Combine takes five values: the source paths in the order red, green, blue, alpha, then
        // the colour space. A path travels in the text part, with the number left at 0.
        ParameterValues values;
        for (const auto source :
             {CCombineDlg::Red, CCombineDlg::Green, CCombineDlg::Blue, CCombineDlg::Alpha}) {
            values.push_back(ParameterValue{0, dialog.SourcePath(source).toStdString()});
        }
        values.push_back(Number(dialog.ColorSpace()));
        return Request("combine", std::move(values));
    }
    default:
        return std::nullopt;
    }
}

// Runs the operation on a copy of the picture on a worker of the task pool, so that the windows
// keep painting (the picture as it was) while a big photo goes through a long filter. The window
// takes no input meanwhile, so nothing else reaches the picture or starts another command; the
// copy takes the picture's place once done, which gives exactly what the direct call gives.
Status RunBesideTheWindow(QWidget* parent, CxImage& image,
                          const std::function<Status(CxImage&)>& operation) {
    CxImage working(image);
    Status result;
    std::exception_ptr thrown;
    QEventLoop loop;
    QWidget* window = parent != nullptr ? parent->window() : nullptr;
    // Remembered so that a window that was already disabled stays disabled afterwards.
    const bool enabled = window != nullptr && window->isEnabled();
    if (window != nullptr) {
        window->setEnabled(false);
    }
    TaskPool& pool = TaskPool::Shared();
    if (pool.Threads() == 0) {
        // No worker to spare: the work is done here, the windows waiting for it.
        result = operation(working);
    } else {
        TaskPool::Batch work = pool.Start(1, [&](int) {
            // An exception is carried to the calling thread. If it left this function it would
            // skip the quit below, and loop.exec() would go on running.
            try {
                result = operation(working);
            } catch (...) {
                thrown = std::current_exception();
            }
            // Queued, because the loop belongs to the calling thread. The posted quit waits until
            // that thread handles events, so it is not lost when the work finishes before
            // loop.exec() has started.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        // The quit is posted from inside the worker's function, so the loop can end a moment
        // before that function does. Only after this wait are result and thrown final, and only
        // then may the locals it refers to go away.
        work.Wait();
    }
    if (window != nullptr) {
        window->setEnabled(enabled);
    }
    if (thrown) {
        std::rethrow_exception(thrown);
    }
    // A failed operation may have left the copy half changed; it is dropped and image keeps its
    // old pixels.
    if (result) {
        image = std::move(working);
    }
    return result;
}

}  // namespace

const std::vector<ImageCommand>& ImageCommands() {
    return kCommands;
}

const ImageCommand* FindImageCommand(int id) {
    for (const ImageCommand& command : kCommands) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}

bool RunImageCommandWithContext(int command, CxImage& image, QWidget* parent, Prompter& prompter,
                                const std::function<void()>& beforeChange,
                                OperationContext& context) {
    const ImageCommand* found = FindImageCommand(command);
    if (found == nullptr || !image.IsValid()) {
        return false;
    }
    const std::optional<OperationRequest> request = Ask(*found, image, parent, prompter);
    if (!request) {
        return false;
    }
    Status done;
    {
        // Lives only inside this block, so the wait cursor is gone before a failure message asks
        // for a click.
        std::optional<WaitCursor> wait;
        if (found->slow) {
            wait.emplace();
        }
        // Must run while image still holds the old picture, because the caller takes its undo
        // state from it.
        if (beforeChange) {
            beforeChange();
        }
        // Every operation shows it while it runs: on a big photo any of them takes a while.
        if (!wait) {
            wait.emplace();
        }
        // The lambda can borrow request and context by reference because this call returns only
        // once the operation has ended.
        done = RunBesideTheWindow(parent, image, [&](CxImage& working) {
            return request->operation->run(working, request->values, context);
        });
    }
    if (!done) {
        // The picture is as it was; the user learns why rather than finding it unchanged.
        QString name = QString::fromUtf8(found->menuText);
        // "Resample..." becomes "Resample", so the message reads as a sentence.
        name.remove(QStringLiteral("..."));
        // One arg() call fills in both texts in a single pass, so a "%1" inside the reason is
        // shown as it is.
        prompter.Message(QStringLiteral("%1 left the picture as it was: %2.")
                             .arg(name, QString::fromStdString(done.message())),
                         MessageCaption(), MessageButtons::Ok, MessageIcon::Warning);
    }
    return true;
}

bool RunImageCommand(int command, CxImage& image, QWidget* parent, Prompter& prompter,
                     const std::function<void()>& beforeChange) {
    // The editor's windows all run on the user-interface thread, so one source serves them.
    static OperationContext session;
    return RunImageCommandWithContext(command, image, parent, prompter, beforeChange, session);
}

}  // namespace pagemoor
