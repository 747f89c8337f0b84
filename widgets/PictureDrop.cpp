#include "widgets/PictureDrop.h"

#include "widgets/Handler.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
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
    const QString lower = path.toLower();
    return lower.endsWith(".bmp") || lower.endsWith(".png") ? path : QString();
}

class PictureDropFilter : public QObject {
public:
    PictureDropFilter(QWidget* target, std::function<void(const std::string&)> dropped)
        : QObject(target), dropped_(std::move(dropped))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedPicture(drag->mimeData()).isEmpty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = DroppedPicture(drop->mimeData());
            if (path.isEmpty())
                return QObject::eventFilter(watched, event);
            drop->acceptProposedAction();
            const std::string file = path.toStdString();
            RunHandler([&] { dropped_(file); });
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    std::function<void(const std::string&)> dropped_;
};

} // namespace

void AcceptPictureDrops(QWidget* target, std::function<void(const std::string&)> dropped)
{
    target->setAcceptDrops(true);
    target->installEventFilter(new PictureDropFilter(target, std::move(dropped)));
}
