// The main window opens at the size it was closed at, within the screen, and maximised if it was.
#include "WindowHarness.h"

#include "ui/WindowMemory.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The screen's free area, less the room left for the title bar.
QSize roomOnScreen()
{
    const QSize free = QGuiApplication::primaryScreen()->availableSize();
    return { free.width(), free.height() - 40 };
}

} // namespace

class WindowMemoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensAsLastClosed_data();
    void opensAsLastClosed();
    void closingRemembersTheSize();
    void maximisedComesBackMaximised();
};

void WindowMemoryTest::opensAsLastClosed_data()
{
    QTest::addColumn<std::optional<QSize>>("stored");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("first run") << std::optional<QSize>()
                               << WindowMemory::kDefaultSize.boundedTo(roomOnScreen());
    QTest::newRow("remembered") << std::optional(QSize(730, 490)) << QSize(730, 490);
    // Left on a larger screen than this one.
    QTest::newRow("larger than the screen") << std::optional(QSize(4000, 3000)) << roomOnScreen();
    QTest::newRow("not a size") << std::optional(QSize(-1, 20))
                                << WindowMemory::kDefaultSize.boundedTo(roomOnScreen());
}

void WindowMemoryTest::opensAsLastClosed()
{
    QFETCH(std::optional<QSize>, stored);
    QFETCH(QSize, expected);
    auto home = std::make_unique<TemporaryHome>();
    if (stored)
        QSettings().setValue(WindowMemory::kSizeKey, *stored);
    WindowHarness w(std::move(home));
    QVERIFY2(w.isReady(), qPrintable(w.errors()));
    QCOMPARE(w.window()->size(), expected);
    QVERIFY(!(w.window()->windowStates() & Qt::WindowMaximized));
}

void WindowMemoryTest::closingRemembersTheSize()
{
    WindowHarness w;
    QVERIFY(w.isReady());
    QSignalSpy resized(w.window(), &QWindow::heightChanged);
    w.window()->resize(745, 505);
    QTRY_COMPARE(resized.count(), 1);
    QVERIFY(w.window()->close());
    QCOMPARE(QSettings().value(WindowMemory::kSizeKey).toSize(), QSize(745, 505));
    QCOMPARE(QSettings().value(WindowMemory::kMaximizedKey).toBool(), false);
}

void WindowMemoryTest::maximisedComesBackMaximised()
{
    auto home = std::make_unique<TemporaryHome>();
    QSettings().setValue(WindowMemory::kSizeKey, QSize(730, 490));
    QSettings().setValue(WindowMemory::kMaximizedKey, true);
    WindowHarness w(std::move(home));
    QVERIFY(w.isReady());
    QVERIFY(w.window()->windowStates() & Qt::WindowMaximized);
    // The screen's free area, less the frame.
    QTRY_VERIFY(w.window()->width() > 730 && w.window()->height() > 490);

    // Closed maximised, it keeps the size it goes back to, not the screen's.
    QVERIFY(w.window()->close());
    QCOMPARE(QSettings().value(WindowMemory::kSizeKey).toSize(), QSize(730, 490));
    QCOMPARE(QSettings().value(WindowMemory::kMaximizedKey).toBool(), true);
}

QTEST_MAIN(WindowMemoryTest)
#include "tst_windowmemory.moc"
