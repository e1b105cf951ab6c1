#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

/// Keeps the focus frame where the keyboard is, as desktop toolkits do. Qt Quick's controls show
/// their frame only when a key moved the focus to them; so a button that a sheet or the calendar
/// handed the focus back to, after the keyboard closed it, lost its frame, and a keyboard user
/// lost the focus. While the last input was a key, a control that takes the focus by any other
/// means shows its frame too; a press of the pointer ends that.
class FocusFrameKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickWindow *window() const;
    void setWindow(QQuickWindow *window);

Q_SIGNALS:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFrameOnFocusedControl() const;

    // A QObject: compared with the objects of events, and never cast while it is being destroyed.
    QPointer<QObject> m_window;
    bool m_keyboardInUse = false;
};
