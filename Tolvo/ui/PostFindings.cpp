/*
 * Runs the feed check over the whole blog after its posts or feed URL change, and keeps the
 * problems found for each post. Model signals only start a timer; check() does the work, rebuilds
 * the map and emits checked().
 */
#include "PostFindings.h"

#include "model/BlogViewModel.h"
#include "platform/ReferenceDate.h"

PostFindings::PostFindings(QObject *parent)
    : QObject(parent)
{
    m_pending.setSingleShot(true);
    // Zero fires once control is back in the event loop. Restarting a pending timer adds no second
    // shot, so three signals in a row cost one check.
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &PostFindings::check);
}

void PostFindings::setViewModel(BlogViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    if (m_viewModel) {
        disconnect(m_viewModel, nullptr, this, nullptr);
        // The list is a sender of its own: without this, the former one would go on starting
        // checks.
        disconnect(m_viewModel->postList(), nullptr, this, nullptr);
    }
    m_viewModel = viewModel;
    if (viewModel) {
        const auto later = [this] { m_pending.start(); };
        PostListModel *list = viewModel->postList();
        connect(list, &QAbstractItemModel::rowsInserted, this, later);
        connect(list, &QAbstractItemModel::rowsRemoved, this, later);
        connect(list, &QAbstractItemModel::dataChanged, this, later);
        connect(list, &QAbstractItemModel::modelReset, this, later);
        // The channel's findings do not mark cards, but a post's date is checked against now.
        connect(viewModel, &BlogViewModel::feedURLChanged, this, later);
        m_pending.start();
    }
    Q_EMIT viewModelChanged();
}

void PostFindings::check()
{
    QHash<QUuid, QString> problems;
    if (m_viewModel) {
        for (const FeedFinding &finding :
            checkFeed(m_viewModel->settings(), m_viewModel->posts(), ReferenceDate::now())) {
            if (finding.post.isNull() || finding.severity != FeedFinding::Severity::Problem)
                continue;
            QString &lines = problems[finding.post];
            if (!lines.isEmpty())
                lines += u'\n';
            lines += finding.message;
        }
    }
    m_problems.clear();
    // Lookups must spell the id the same way: upper case, without braces.
    for (auto it = problems.cbegin(); it != problems.cend(); ++it)
        m_problems.insert(it.key().toString(QUuid::WithoutBraces).toUpper(), it.value());
    Q_EMIT checked();
}
