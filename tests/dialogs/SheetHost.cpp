#include "SheetHost.h"

#include "model/BlogViewModel.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem *findButton(QQuickItem *root, const QString &text)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->inherits("QQuickAbstractButton") && root->property("text").toString() == text)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findButton(child, text))
            return found;
    }
    return nullptr;
}

} // namespace

SheetHost::SheetHost(const QByteArray &declaration, BlogViewModel *viewModel, QSize windowSize)
{
    m_engine.addImportPath(QStringLiteral(":/"));
    const QByteArray qml = "import QtQuick\n"
                           "import QtQuick.Controls\n"
                           "import Tolvo\n"
                           "ApplicationWindow {\n"
                           "    id: host\n"
                           "    required property BlogViewModel viewModel\n"
                           "    readonly property QtObject hosted: hosted\n"
                           "    visible: true\n"
        + declaration + "\n}\n";
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/tests/SheetHost.qml")));
    QObject *root = component.createWithInitialProperties({ { QStringLiteral("viewModel"),
                                                                QVariant::fromValue(viewModel) },
        { QStringLiteral("width"), windowSize.width() }, { QStringLiteral("height"), windowSize.height() } });
    m_window = qobject_cast<QQuickWindow *>(root);
    if (!m_window) {
        m_errors = component.errorString();
        delete root;
        return;
    }
    m_hosted = m_window->property("hosted").value<QObject *>();
    m_window->requestActivate();
    if (!QTest::qWaitForWindowExposed(m_window) || !QTest::qWaitForWindowActive(m_window))
        m_errors = QStringLiteral("the host window was not shown");
}

SheetHost::~SheetHost()
{
    delete m_window;
}

QQuickItem *SheetHost::item(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    if (QQuickItem *found = findItem(m_window->contentItem(), objectName))
        return found;
    // A closed popup's items are out of the scene.
    return findItem(m_hosted->property("contentItem").value<QQuickItem *>(), objectName);
}

QQuickItem *SheetHost::button(const QString &text) const
{
    return m_window ? findButton(m_window->contentItem(), text) : nullptr;
}

bool SheetHost::isOpen(QObject *popup)
{
    return popup && popup->property("visible").toBool() && popup->property("opened").toBool();
}

QString SheetHost::accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

double SheetHost::contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel
            = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette SheetHost::desktopPalette(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x35, 0x35, 0x35) : QColor(0xef, 0xef, 0xef));
    palette.setColor(QPalette::WindowText, dark ? QColor(0xf0, 0xf0, 0xf0) : QColor(Qt::black));
    palette.setColor(QPalette::Base, dark ? QColor(0x23, 0x23, 0x23) : QColor(Qt::white));
    palette.setColor(QPalette::Text, dark ? QColor(0xf0, 0xf0, 0xf0) : QColor(Qt::black));
    return palette;
}

void SheetHost::setPalette(const QPalette &palette) const
{
    QObject *windowPalette = m_window->property("palette").value<QObject *>();
    windowPalette->setProperty("window", palette.color(QPalette::Window));
    windowPalette->setProperty("windowText", palette.color(QPalette::WindowText));
    windowPalette->setProperty("base", palette.color(QPalette::Base));
    windowPalette->setProperty("text", palette.color(QPalette::Text));
}

void SheetHost::click(QQuickItem *item) const
{
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre);
}

void SheetHost::key(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(m_window, key, modifiers);
}

void SheetHost::type(const QString &text) const
{
    // Typed one character at a time, as a keyboard sends them.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, c, Qt::NoModifier);
}
