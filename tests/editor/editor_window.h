#pragma once

// The editor's main window for tests that drive its canvas and page list: shown offscreen with a
// scripted prompter, plus the small fixtures those tests need.

#include "editor/album_editor_dlg.h"
#include "editor/page_canvas.h"
#include "editor/page_list.h"
#include "platform/prompter.h"
#include "support/files.h"

#include <QColor>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace pagemoor::editor::test {

class EditorWindowTest : public pagemoor::test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        window_ = std::make_unique<CAlbumEditorDlg>();
        window_->SetPrompter(&prompter_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    void TearDown() override {
        EXPECT_TRUE(prompter_.problems().isEmpty())
            << prompter_.problems().join('\n').toStdString();
        window_.reset();
        TempFolderTest::TearDown();
    }

    CAlbumEditorDlg& Window() { return *window_; }
    session::EditingSession& Session() { return window_->Session(); }
    PageCanvas& Canvas() { return *window_->Canvas(); }
    PageList& Pages() { return *window_->Pages(); }

    // What the canvas shows, read back from its window.
    QImage Shot() { return Canvas().grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // A picture file of `width` x `height`: a colour gradient, so that every part differs.
    std::string WritePicture(const std::string& name, int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
            }
        }
        const std::filesystem::path path = folder_ / name;
        EXPECT_TRUE(picture.save(QString::fromStdString(path.string())));
        return path.string();
    }

    void Press(QPoint at) { QTest::mousePress(&Canvas(), Qt::LeftButton, {}, at); }
    // A press at `from`, a move to `to` and the release there.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(&Canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(&Canvas(), (from + to) / 2);
        QTest::mouseMove(&Canvas(), to);
        QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, to);
    }

    ScriptedPrompter prompter_;
    std::unique_ptr<CAlbumEditorDlg> window_;
};

}  // namespace pagemoor::editor::test
