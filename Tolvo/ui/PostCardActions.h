#pragma once

#include "records/BlogPost.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BlogViewModel;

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
    /// Deletes the first post with this id in the model's list as it is now, wherever it has moved;
    /// does nothing and returns false when the post is gone.
    Q_INVOKABLE bool deletePost(BlogViewModel *viewModel, const QString &id) const;
};
