/*
 * Gives window tests a private current directory, a main window with a set lifetime, and a way to
 * wait until drawing has died down. Painting is observed through an event filter on the
 * application, so a QApplication must exist before SettlePainting is called.
 */
#include "support/Fixtures.h"

#include "editor/Project.h"

#include <QAction>
#include <QApplication>
#include <QEvent>

namespace {

/// Counts the paint events of every widget while it lives.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void SettlePainting()
{
    PaintCounter painted;
    // The limit turns a window that repaints itself forever into a test failure instead of a hang.
    for (int pass = 0; pass < 100; ++pass) {
        painted.count = 0;
        QApplication::processEvents();
        if (painted.count == 0)
            return;
    }
    ADD_FAILURE() << "the windows kept painting";
}

TempCwd::TempCwd() : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(dir_.Path());
}

// The body runs before dir_ is destroyed, so the process has left the directory by then.
TempCwd::~TempCwd() { std::filesystem::current_path(previous_); }

void FormTest::SetUp() { form = std::make_unique<TKaroForm>(); }

void FormTest::TearDown() { DestroyForm(); }

// Resetting an empty pointer does nothing, so a test may call this itself and TearDown can follow.
void FormTest::DestroyForm() { form.reset(); }

void FormTest::NewProject()
{
    form->MenuFileNewProject->trigger();
    EXPECT_TRUE(form->Project->projectOpen);
}
