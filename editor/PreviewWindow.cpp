/*
 * Runs the current map on an emulated GBA and shows the frames in a window of its own.
 * PreviewOnGba opens that window or reloads the one already open. The window gets a ROM from its
 * source function, loads it into the core and starts a timer; each tick runs the frames that are
 * due by the clock and passes the last one to the screen widget. Key events maintain a mask of
 * held keys, which goes to the core whenever it changes.
 */
#include "editor/PreviewWindow.h"

#include "editor/ExportHardware.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "files/HardwareMap.h"
#include "widgets/Ui.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int FramesPerSecond = 60;
/// A late timer catches up by this many frames at most; past that the
/// preview runs slower rather than hang the editor.
constexpr int MostFramesPerSlice = 4;

// Returns 0 for a key without a GBA counterpart; the key handlers then leave the event to QWidget.
uint32_t GbaKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return GbaCore::KeyLeft;
    case Qt::Key_Right:
        return GbaCore::KeyRight;
    case Qt::Key_Up:
        return GbaCore::KeyUp;
    case Qt::Key_Down:
        return GbaCore::KeyDown;
    case Qt::Key_Z:
        return GbaCore::KeyA;
    case Qt::Key_X:
        return GbaCore::KeyB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return GbaCore::KeyStart;
    case Qt::Key_Backspace:
        return GbaCore::KeySelect;
    default:
        return 0;
    }
}

/// The current map's preview ROM, or false after a box saying why not.
bool CurrentMapRom(PreviewPosition start, std::vector<uint8_t>& rom, std::string& mapName)
{
    MapRecord* map = gMap->Current;
    if (!map) {
        CurrentUi().MessageBox(MsgKind::Error, "There is no map to preview.\nAdd one with File > New Map.",
                               MsgButtons::Ok);
        return false;
    }
    // BuildHardwareMap below reads the cells together with the width and height, so they have to
    // be in place first.
    EnsureCells(*map);
    // The tile set and the colour depth the hardware export takes, so that
    // the preview shows what the export writes.
    std::string why;
    const TileSetRecord* set = ExportTileSet(*map, &why);
    if (!set) {
        CurrentUi().MessageBox(MsgKind::Error,
                               why.empty() ? "The map '" + map->Name +
                                                 "' has no tile set to preview with.\nAdd one with File > New "
                                                 "TileSet and paint the map with it."
                                           : why,
                               MsgButtons::Ok);
        return false;
    }
    const int bitsPerPixel = gProject->hardwareOptions.fourBpp ? 4 : 8;
    const HardwareMap hardware = BuildHardwareMap(map->Cells, map->Width, map->Height,
                                                  {&set->Images, &set->Palette, bitsPerPixel, set->Cells,
                                                   set->TilesAcross});
    if (!hardware.warnings.empty()) {
        std::string text = "The map '" + map->Name + "' with the tile set '" + set->Name +
                           "' cannot go to the hardware as the editor shows it:\n";
        for (const HardwareWarning& w : hardware.warnings)
            text += "\n- " + w.text + ".";
        CurrentUi().MessageBox(MsgKind::Warning, text + "\n\nThe preview cannot show it.", MsgButtons::Ok);
        return false;
    }
    // The outputs are written only on success. The start position is built into the ROM, which is
    // how a reload returns to the place last viewed.
    rom = BuildPreviewRom(ViewerProgram(), hardware, start);
    mapName = map->Name;
    return true;
}

} // namespace

TPreviewScreen::TPreviewScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName("PreviewScreen");
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(GbaCore::Width, GbaCore::Height);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget, margins
    // included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    frame_ = QImage(GbaCore::Width, GbaCore::Height, QImage::Format_RGB32);
    frame_.fill(Qt::black);
}

void TPreviewScreen::SetFrame(QImage frame)
{
    frame_ = std::move(frame);
    update();
}

int TPreviewScreen::Scale() const { return std::max(1, std::min(width() / GbaCore::Width, height() / GbaCore::Height)); }

QSize TPreviewScreen::sizeHint() const { return {GbaCore::Width * 3, GbaCore::Height * 3}; }

void TPreviewScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int scale = Scale();
    // The image is scaled by a whole number and centred. A widget of 800 x 400 gives min(3, 2) =
    // 2, so the picture is 480 x 320 with margins of 160 and 40. Below 240 x 160 the scale stays 1
    // and the margins turn negative, which crops the edges evenly.
    const QRect target((width() - GbaCore::Width * scale) / 2, (height() - GbaCore::Height * scale) / 2,
                       GbaCore::Width * scale, GbaCore::Height * scale);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(target, frame_);
}

TPreviewWindow::TPreviewWindow(RomSource source, QWidget* parent)
    : QWidget(parent, Qt::Window), source_(std::move(source)), core_(std::make_unique<GbaCore>())
{
    setObjectName("PreviewWindow");
    setWindowTitle("Preview on GBA");
    // Closing destroys the window; the QPointer held by the caller of PreviewOnGba then becomes
    // null, and the next call makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);

    screen_ = new TPreviewScreen(this);
    ButtonReload = new QPushButton("&Reload", this);
    ButtonReload->setObjectName("ButtonReload");
    ButtonReload->setToolTip("Build the preview again from the map as it is now (F9)");
    // The arrow keys belong to the GBA, not to moving the focus.
    ButtonReload->setFocusPolicy(Qt::NoFocus);
    connect(ButtonReload, &QPushButton::clicked, this, [this] { Reload(); });
    keysHelp_ = new QLabel(this);
    keysHelp_->setObjectName("LabelPreviewKeys");
    auto* reloadKey = new QAction(this);
    reloadKey->setShortcut(QKeySequence(Qt::Key_F9));
    connect(reloadKey, &QAction::triggered, this, [this] { Reload(); });
    addAction(reloadKey);

    auto* bar = new QHBoxLayout;
    bar->addWidget(keysHelp_, 1);
    bar->addWidget(ButtonReload);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screen_, 1);
    layout->addLayout(bar);
    // Focus given to the window goes to the screen; keys the screen does not take travel up to the
    // window's handlers.
    setFocusProxy(screen_);

    timer_.setTimerType(Qt::PreciseTimer);
    // The division gives 16 ms, a little less than a sixtieth of a second, so Tick counts frames
    // by the clock and not by timeouts.
    timer_.setInterval(1000 / FramesPerSecond);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

TPreviewWindow::~TPreviewWindow() = default;

bool TPreviewWindow::Start() { return Run({}); }

void TPreviewWindow::Reload()
{
    // The top-left corner when the viewer has not said where it is.
    PreviewPosition at;
    core_->ViewerPosition(at);
    Run(at);
}

bool TPreviewWindow::Run(PreviewPosition start)
{
    std::vector<uint8_t> rom;
    std::string mapName;
    // The core is untouched so far, so when the source fails, a preview already running carries
    // on.
    if (!source_(start, rom, mapName))
        return false;
    // Has to be read before the move below gives the ROM away.
    const bool overlay = PreviewRomHasOverlay(rom);
    std::string why;
    if (!core_->Load(std::move(rom), why)) {
        // Load drops the earlier ROM before it tries the new one, so after a failure there is
        // nothing left to run.
        timer_.stop();
        CurrentUi().MessageBox(MsgKind::Error, "The preview cannot start: " + why + ".", MsgButtons::Ok);
        return false;
    }
    setWindowTitle(QString::fromStdString("Preview on GBA - " + mapName));
    keysHelp_->setText(QString("Arrows: d-pad   X: B (hold to scroll faster)   Enter: Start (%1)")
                           .arg(overlay ? "collision" : "no collision: VRAM is full"));
    core_->SetKeys(keys_);
    // The count and the clock restart together, because Tick compares them. An old count would
    // freeze the preview until the new clock had caught up with it.
    framesRun_ = 0;
    clock_.start();
    timer_.start();
    return true;
}

void TPreviewWindow::RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
        core_->RunFrame();
    // When several frames are run to catch up, only the last is shown.
    screen_->SetFrame(core_->Frame());
}

void TPreviewWindow::Tick()
{
    const qint64 due = clock_.elapsed() * FramesPerSecond / 1000;
    qint64 count = due - framesRun_;
    if (count <= 0)
        return;
    if (count > MostFramesPerSlice) {
        // Drops the frames beyond the limit. At 100 ms 6 frames are due; with 1 run, 5 are
        // missing, so the count is set to 2 and, after the 4 run now, reaches 6. The fifth is not
        // made up later.
        framesRun_ = due - MostFramesPerSlice;
        count = MostFramesPerSlice;
    }
    framesRun_ += count;
    RunFrames(int(count));
}

void TPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    const uint32_t key = GbaKeyOf(event->key());
    if (!key) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Repeated presses of a held key set a bit that is already set, so they need no test for
    // auto-repeat.
    keys_ |= key;
    core_->SetKeys(keys_);
}

void TPreviewWindow::keyReleaseEvent(QKeyEvent* event)
{
    const uint32_t key = GbaKeyOf(event->key());
    if (!key) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // A held key repeats as release and press pairs; only the last release
    // lets go.
    if (event->isAutoRepeat())
        return;
    keys_ &= ~key;
    core_->SetKeys(keys_);
}

void TPreviewWindow::changeEvent(QEvent* event)
{
    // A key let go while another window has the keyboard never arrives.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        keys_ = 0;
        // Sent at once, as Tick runs frames without passing the mask on.
        core_->SetKeys(0);
    }
    QWidget::changeEvent(event);
}

void PreviewOnGba(QWidget* owner, QPointer<TPreviewWindow>& window)
{
    if (window) {
        // The result is not looked at: the window comes to the front even when the reload failed.
        window->Reload();
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    auto* preview = new TPreviewWindow(CurrentMapRom, owner);
    if (!preview->Start()) {
        // A window never shown is never closed either, so WA_DeleteOnClose would not free it. The
        // caller's pointer is still null here.
        delete preview;
        return;
    }
    window = preview;
    preview->show();
    preview->activateWindow();
    preview->setFocus();
}
