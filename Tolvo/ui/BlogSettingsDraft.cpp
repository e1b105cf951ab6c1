#include "BlogSettingsDraft.h"

#include "model/BlogViewModel.h"
#include "platform/ReferenceDate.h"
#include "publish/PublishTarget.h"

#include <QDir>
#include <QStringList>

void BlogSettingsDraft::setViewModel(BlogViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    m_viewModel = viewModel;
    Q_EMIT viewModelChanged();
}

void BlogSettingsDraft::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
    Q_EMIT findingsChanged();
}

void BlogSettingsDraft::setLink(const QString &link)
{
    if (m_link == link)
        return;
    m_link = link;
    Q_EMIT linkChanged();
    Q_EMIT findingsChanged();
}

void BlogSettingsDraft::setDescription(const QString &description)
{
    if (m_description == description)
        return;
    m_description = description;
    Q_EMIT descriptionChanged();
    Q_EMIT findingsChanged();
}

void BlogSettingsDraft::setFeedURL(const QString &feedURL)
{
    if (m_feedURL == feedURL)
        return;
    m_feedURL = feedURL;
    Q_EMIT feedURLChanged();
    Q_EMIT findingsChanged();
}

void BlogSettingsDraft::setPublishTarget(const QString &target)
{
    if (m_publishTarget == target)
        return;
    m_publishTarget = target;
    Q_EMIT publishTargetChanged();
}

QString BlogSettingsDraft::findingsOf(FeedFinding::Field field) const
{
    RSSSettings typed;
    typed.title = m_title;
    typed.link = m_link;
    typed.description = m_description;
    typed.feedURL = m_feedURL.trimmed(); // as saved
    QStringList lines;
    for (const FeedFinding &finding : checkFeed(typed, {}, ReferenceDate::now())) {
        if (finding.post.isNull() && finding.field == field)
            lines.append(finding.message);
    }
    return lines.join(u'\n');
}

QString BlogSettingsDraft::publishTargetError() const
{
    if (m_publishTarget.trimmed().isEmpty())
        return {};
    return parsePublishTarget(m_publishTarget, QDir::homePath()).outcome.error;
}

void BlogSettingsDraft::setAutoPublish(bool autoPublish)
{
    if (m_autoPublish == autoPublish)
        return;
    m_autoPublish = autoPublish;
    Q_EMIT autoPublishChanged();
}

void BlogSettingsDraft::present()
{
    if (!m_viewModel)
        return;
    // Seeded before showing, so no presentation ever displays what a cancelled one left behind.
    setTitle(m_viewModel->blogTitle());
    setLink(m_viewModel->blogLink());
    setDescription(m_viewModel->blogDescription());
    setFeedURL(m_viewModel->feedURL());
    setPublishTarget(m_viewModel->publishTarget());
    setAutoPublish(m_viewModel->autoPublish());
    setShowing(true);
}

void BlogSettingsDraft::save()
{
    // Nothing typed is thrown away while it cannot be saved: the sheet stays open.
    if (m_viewModel && m_viewModel->readOnly())
        return;
    // Trimmed: an address pasted with a space around it is still the same address.
    if (m_viewModel)
        m_viewModel->changeSettings({ m_title, m_link, m_description, m_publishTarget.trimmed(),
            m_autoPublish, m_feedURL.trimmed() });
    setShowing(false);
}

void BlogSettingsDraft::cancel()
{
    setShowing(false);
}

void BlogSettingsDraft::setShowing(bool showing)
{
    if (m_showing == showing)
        return;
    m_showing = showing;
    Q_EMIT showingChanged();
}
