#pragma once

#include "records/BlogPost.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// What a post card's context menu does.
class PostCardActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// Posts editPost with the card's post, exactly as the card holds it.
    Q_INVOKABLE void requestEdit(const BlogPost &post) const;
};
