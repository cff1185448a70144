#pragma once

// The picture view of the image editor and of the picture dialog's preview. The view owns the
// picture and its undo history; the editor's operations act on Image() directly, after PushUndo.
//
// Editing mode (the image editor): the picture unscaled (or at the zoom the user chose with Ctrl
// and the wheel), centred over a grey cross-hatch while it is smaller than the view and
// scrolling from its top left corner while it is larger.
//
// Preview mode (the picture dialog): a picture object as the page shows it - scaled by its
// factors, turned by its angle, with its transparent colour and its opacity - drawn once into an
// off-screen bitmap with the hatch around it. BeginPickColor then lets a click choose the
// object's transparent colour from the picture.
//
// Crop: BeginCrop, then a drag with the left button draws a rubber band, and the picture is cut
// to it when the button is released. Until that press the pointer belongs to the view (a press
// anywhere lands in it, at the nearest point of the view), so the next press always starts the
// rubber band; the right button gives the pointer back without cropping.

#include "imageeditor/undo_history.h"
#include "imaging/ximage.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>
#include <string>

class QRubberBand;

namespace pagemoor {

struct CImageObject;

class CImgScrollView : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum Mode {
        kPreviewMode = 0,  // a picture object as the page shows it
        kEditingMode = 1,  // the picture itself, to edit
    };
    // What the next left press does.
    enum class MouseState {
        None,  // the usual handling
        Crop,  // starts the crop rubber band
        Pick,  // takes the object's transparent colour from the picture
    };

    // The zoom steps of Ctrl and the wheel: powers of two between these.
    static constexpr double kMinZoom = 1.0 / 16;
    static constexpr double kMaxZoom = 16;

    explicit CImgScrollView(QWidget* parent = nullptr);
    ~CImgScrollView() override;

    // Preview or editing mode, for what is shown next.
    void SetMode(int mode);
    int GetMode() const { return mode_; }

    // Shows the picture of the object's file, reading it by its extension; in preview mode as
    // the object's settings show it. Without an object the view scrolls nothing; with a path of
    // no picture type the picture stays. The picture and its history are replaced even when the
    // file cannot be decoded (check Image()->IsValid()), and `why`, when given, says why. The
    // object is not owned; pick mode writes its transparent colour.
    void SetObject(CImageObject* object, std::string* why = nullptr);
    // Replaces the picture and history by a private copy of the picture (pixels, selection,
    // alpha); false, changing nothing, for an invalid picture.
    bool SetImage(const CxImage& image);
    // Replaces the picture and history by the file's picture. False, changing nothing, when the
    // extension is of no picture type or the file cannot be read, with the reason in `why`.
    bool LoadFile(const std::string& path, std::string* why = nullptr);

    // The picture, or null while there is none.
    CxImage* Image() { return image_.get(); }
    const CxImage* Image() const { return image_.get(); }
    bool HasImage() const { return image_ != nullptr && image_->IsValid(); }

    // After the picture changed: its size, the scroll range and the drawing follow it. In
    // preview mode the object's file is read again and its settings applied anew.
    void Refresh();

    // Keeps the picture as it is for Undo, dropping what Redo would bring back.
    void PushUndo();
    // Each swaps the picture with a kept state and refreshes; nothing without a picture or a
    // state to go to.
    void Undo();
    void Redo();
    const UndoHistory& History() const { return history_; }

    void BeginCrop();
    void BeginPickColor();
    MouseState State() const { return mouseState_; }
    // True while the pointer belongs to the view (from BeginCrop or BeginPickColor to the next
    // press).
    bool PointerHeld() const { return pointerHeld_; }

    // Preview mode: the rendered bitmap, null when there is nothing to show.
    const QImage& Preview() const { return preview_; }

    double Zoom() const { return zoom_; }
    // Clamped to the zoom steps' range; the view keeps the point at its centre where it is.
    void SetZoom(double zoom);
    // The scrollable size: in editing mode the picture's at the zoom, 0 x 0 without a picture;
    // in preview mode the drawn object's bounding box.
    QSize ScrollSize() const;
    // Where the picture's top left corner is drawn, in viewport coordinates.
    QPoint ImageOrigin() const;

signals:
    // The picture was cut to a rubber band.
    void Cropped();
    // The object's transparent colour was taken from the picture.
    void ColorPicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The picture becomes `image`; the history is forgotten.
    void Replace(std::unique_ptr<CxImage> image);
    // After a new picture: its sizes, the scroll range and, in preview mode, the bitmap.
    void Show();
    void RenderPreview();
    void PickColor(QPoint at);
    void UpdateScrollBars();
    // The area the picture is centred in: the viewport, grown to the scroll size.
    QSize Area() const;
    QPoint Clamped(QPoint at) const;
    void HoldPointer();
    void ReleasePointer();
    void EndCrop(bool crop);

    int mode_ = kEditingMode;
    std::unique_ptr<CxImage> image_;
    QImage shown_;  // editing mode: the picture as drawn, made again by Refresh
    CImageObject* object_ = nullptr;
    int angle_ = 0;      // preview mode: the object's angle
    QSize pictureSize_;  // the picture's size as read, before scaling
    QSize displaySize_;  // preview mode: what scrolls
    QImage preview_;     // preview mode: the rendered object with the hatch around it
    UndoHistory history_;
    double zoom_ = 1.0;
    MouseState mouseState_ = MouseState::None;
    bool pointerHeld_ = false;
    QRubberBand* band_ = nullptr;
    bool banding_ = false;
    QPoint bandStart_;
};

}  // namespace pagemoor
