#include "BlogSettingsDraft.h"

#include "model/BlogViewModel.h"
#include "platform/ReferenceDate.h"
#include "publish/PublishTarget.h"

#include <QDir>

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
    checkFeedFindings();
}

void BlogSettingsDraft::setLink(const QString &link)
{
    if (m_link == link)
        return;
    m_link = link;
    Q_EMIT linkChanged();
    checkFeedFindings();
}

void BlogSettingsDraft::setDescription(const QString &description)
{
    if (m_description == description)
        return;
    m_description = description;
    Q_EMIT descriptionChanged();
    checkFeedFindings();
}

void BlogSettingsDraft::setFeedURL(const QString &feedURL)
{
    if (m_feedURL == feedURL)
        return;
    m_feedURL = feedURL;
    Q_EMIT feedURLChanged();
    checkFeedFindings();
}

void BlogSettingsDraft::setPublishTarget(const QString &target)
{
    if (m_publishTarget == target)
        return;
    m_publishTarget = target;
    Q_EMIT publishTargetChanged();
}

void BlogSettingsDraft::checkFeedFindings()
{
    RSSSettings typed;
    typed.title = m_title;
    typed.link = m_link;
    typed.description = m_description;
    typed.feedURL = m_feedURL.trimmed(); // as saved
    // With no posts, the check finds only what concerns the channel.
    QHash<FeedFinding::Field, QString> findings = findingsByField(checkFeed(typed, {}, ReferenceDate::now()));
    if (findings == m_findings)
        return;
    m_findings = std::move(findings);
    Q_EMIT findingsChanged();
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
    m_seeded = m_viewModel->settings();
    setTitle(m_viewModel->blogTitle());
    setLink(m_viewModel->blogLink());
    setDescription(m_viewModel->blogDescription());
    setFeedURL(m_viewModel->feedURL());
    setPublishTarget(m_viewModel->publishTarget());
    setAutoPublish(m_viewModel->autoPublish());
    // Also when no field changed: the first presentation of a blog with empty settings.
    checkFeedFindings();
    setShowing(true);
}

void BlogSettingsDraft::save()
{
    // Nothing typed is thrown away while it cannot be saved: the sheet stays open.
    if (m_viewModel && m_viewModel->readOnly())
        return;
    // A password is never stored in the clear; it is asked for when publishing needs it.
    if (publishTargetHoldsPassword(m_publishTarget)) {
        Q_EMIT publishTargetRefused();
        return;
    }
    if (m_viewModel) {
        // Only what was typed here: another program's version, loaded while the sheet was open,
        // keeps the rest. Trimmed: an address pasted with a space around it is still the address.
        RSSSettings settings = m_viewModel->settings();
        const auto typed = [](auto &field, const auto &value, const auto &seeded) {
            if (value != seeded)
                field = value;
        };
        typed(settings.title, m_title, m_seeded.title);
        typed(settings.link, m_link, m_seeded.link);
        typed(settings.description, m_description, m_seeded.description);
        typed(settings.publishTarget, m_publishTarget.trimmed(), m_seeded.publishTarget);
        typed(settings.autoPublish, m_autoPublish, m_seeded.autoPublish);
        typed(settings.feedURL, m_feedURL.trimmed(), m_seeded.feedURL);
        m_viewModel->changeSettings(settings);
    }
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
