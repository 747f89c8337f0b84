/*
 * An event filter answers the target's drag and drop events. Drags are accepted only while
 * taking() agrees and they carry one suitable local file; a drop is checked afresh, then its path
 * goes to dropped from a zero timer. The filter is a child of the target, so it is destroyed with
 * it and needs no other owner.
 */
#include "widgets/PictureDrop.h"

#include "widgets/Handler.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

/// The local BMP or PNG file a drag carries, or an empty string.
QString DroppedPicture(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    // Lower-cased only for the test: PHOTO.PNG passes, and the returned path keeps its case.
    const QString lower = path.toLower();
    return lower.endsWith(".bmp") || lower.endsWith(".png") ? path : QString();
}

class PictureDropFilter : public QObject {
public:
    PictureDropFilter(QWidget* target, std::function<bool()> taking, std::function<void(const std::string&)> dropped)
        : QObject(target), taking_(std::move(taking)), dropped_(std::move(dropped))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!taking_() || DroppedPicture(drag->mimeData()).isEmpty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = taking_() ? DroppedPicture(drop->mimeData()) : QString();
            if (path.isEmpty())
                return QObject::eventFilter(watched, event);
            drop->acceptProposedAction();
            // The path is captured by value because the event is gone when the timer fires. With
            // this as context, the call lapses if the target is destroyed first.
            QTimer::singleShot(0, this, [this, file = path.toStdString()] { RunHandler([&] { dropped_(file); }); });
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    std::function<bool()> taking_;
    std::function<void(const std::string&)> dropped_;
};

} // namespace

void AcceptPictureDrops(QWidget* target, std::function<bool()> taking,
                        std::function<void(const std::string&)> dropped)
{
    target->setAcceptDrops(true);
    target->installEventFilter(new PictureDropFilter(target, std::move(taking), std::move(dropped)));
}
