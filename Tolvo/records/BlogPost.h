#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

/// One post of the blog, a plain value identified by its id.
struct BlogPost
{
    Q_GADGET
    QML_VALUE_TYPE(blogPost)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QDateTime date READ dateTime WRITE setDateTime)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString permalink MEMBER permalink)

public:
    QUuid id;
    QString title;
    QString content; // never shown nor exported; carried through edits unchanged
    double date = 0; // seconds since 2001-01-01T00:00:00Z
    QString description;
    QString permalink;

    [[nodiscard]] QString idText() const;
    [[nodiscard]] QDateTime dateTime() const;
    void setDateTime(const QDateTime &dateTime);

    /// All six fields in order; texts compare as canonically equivalent Unicode.
    friend bool operator==(const BlogPost &a, const BlogPost &b);
};

// Its members all move as plain bytes, so lists of posts grow and shift without touching texts.
Q_DECLARE_TYPEINFO(BlogPost, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(BlogPost)
