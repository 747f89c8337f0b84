#pragma once

#include "editor/GbaCore.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

/// The emulator's picture: the frame scaled by the largest whole factor that
/// fits, without smoothing, centred on black.
class TPreviewScreen : public QWidget {
public:
    explicit TPreviewScreen(QWidget* parent);
    void SetFrame(QImage frame);
    const QImage& Frame() const { return frame_; }
    /// The factor the frame is drawn at.
    int Scale() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
};

/// View > Preview on GBA's window: the viewer ROM of the current map running
/// in its own emulator at 60 frames a second, in slices of the event loop
/// (one frame takes well under a millisecond), the keyboard held as the
/// GBA's keys. Reload (or F9) builds the ROM again from the map as it is
/// now and starts it where the view was. Closing it frees the emulator.
class TPreviewWindow : public QWidget {
public:
    /// Builds the ROM of the current map starting at the position given,
    /// and names the map; false, having told the user why, when it cannot.
    using RomSource = std::function<bool(PreviewPosition start, std::vector<uint8_t>& rom, std::string& mapName)>;

    TPreviewWindow(RomSource source, QWidget* parent);
    ~TPreviewWindow() override;

    /// Builds the ROM at the map's top-left corner and starts it.
    bool Start();
    /// Builds the ROM again and starts it at the view's position; the
    /// running ROM goes on when the build fails.
    void Reload();
    /// Runs count frames now and shows the last (the timer does it 60
    /// times a second).
    void RunFrames(int count);
    const QImage& Frame() const { return screen_->Frame(); }
    uint32_t Keys() const { return keys_; }

    QPushButton* ButtonReload = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool Run(PreviewPosition start);
    void Tick();

    RomSource source_;
    std::unique_ptr<GbaCore> core_;
    TPreviewScreen* screen_ = nullptr;
    QLabel* keysHelp_ = nullptr;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 framesRun_ = 0;
    uint32_t keys_ = 0;
};

/// View > Preview on GBA (F9): opens the preview of the current map over
/// owner, or reloads and raises the one open in window. Hardware export
/// errors are shown in a warning box instead.
void PreviewOnGba(QWidget* owner, QPointer<TPreviewWindow>& window);
