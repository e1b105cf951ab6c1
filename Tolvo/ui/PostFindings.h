#pragma once

#include "feed/FeedCheck.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class BlogViewModel;

/// The feed check's problems per post, for the cards' warning marks. The whole blog is checked
/// again once after a change of its posts or settings (changes in one turn of the event loop
/// count as one), never while a post is typed.
class PostFindings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BlogViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    /// Grows with every new check, so that bindings on problemFor() are evaluated again.
    Q_PROPERTY(int revision READ revision NOTIFY checked)

public:
    explicit PostFindings(QObject *parent = nullptr);

    [[nodiscard]] BlogViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(BlogViewModel *viewModel);
    [[nodiscard]] int revision() const { return m_revision; }

    /// The post's problems, one sentence a line; empty when it has none.
    Q_INVOKABLE QString problemFor(const QString &postId) const;

Q_SIGNALS:
    void viewModelChanged();
    void checked();

private:
    void check();

    QPointer<BlogViewModel> m_viewModel;
    QTimer m_pending;
    QHash<QUuid, QString> m_problems;
    int m_revision = 0;
};
