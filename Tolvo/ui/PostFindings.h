#pragma once

#include "feed/FeedCheck.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>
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
    /// The problems of each post that has any, by its id text: one sentence a line.
    Q_PROPERTY(QVariantMap problems READ problems NOTIFY checked)

public:
    explicit PostFindings(QObject *parent = nullptr);

    [[nodiscard]] BlogViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(BlogViewModel *viewModel);
    [[nodiscard]] QVariantMap problems() const { return m_problems; }

Q_SIGNALS:
    void viewModelChanged();
    void checked();

private:
    void check();

    QPointer<BlogViewModel> m_viewModel;
    QTimer m_pending;
    QVariantMap m_problems;
};
