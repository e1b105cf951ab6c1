#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// Keeps a view's delegates in the order a screen reader reads them. Assistive technology walks
/// items in the order of their parent's children, which is the order they were made in: a card
/// added at the top of the list would be read after every other.
class ReadingOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// Places `item` among its siblings just before `next`, or else just after `previous`: its
    /// neighbours in the order shown. Either may be null.
    Q_INVOKABLE void place(QQuickItem *item, QQuickItem *previous, QQuickItem *next) const;
};
