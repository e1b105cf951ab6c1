#include "BlogSettingsDraft.h"

#include "model/BlogViewModel.h"
#include "platform/ReferenceDate.h"
#include "publish/PublishTarget.h"

#include <QDir>

namespace {

// Trimmed: an address pasted with a space around it is still the address.
RSSSettings trimmedAddresses(RSSSettings settings)
{
    settings.publishTarget = settings.publishTarget.trimmed();
    settings.feedURL = settings.feedURL.trimmed();
    return settings;
}

} // namespace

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
    updateHasChanges();
}

void BlogSettingsDraft::setLink(const QString &link)
{
    if (m_link == link)
        return;
    m_link = link;
    Q_EMIT linkChanged();
    checkFeedFindings();
    updateHasChanges();
}

void BlogSettingsDraft::setDescription(const QString &description)
{
    if (m_description == description)
        return;
    m_description = description;
    Q_EMIT descriptionChanged();
    checkFeedFindings();
    updateHasChanges();
}

void BlogSettingsDraft::setFeedURL(const QString &feedURL)
{
    if (m_feedURL == feedURL)
        return;
    m_feedURL = feedURL;
    Q_EMIT feedURLChanged();
    checkFeedFindings();
    updateHasChanges();
}

void BlogSettingsDraft::setPublishTarget(const QString &target)
{
    if (m_publishTarget == target)
        return;
    m_publishTarget = target;
    Q_EMIT publishTargetChanged();
    updateHasChanges();
}

RSSSettings BlogSettingsDraft::typedSettings() const
{
    return trimmedAddresses({ m_title, m_link, m_description, m_publishTarget, m_autoPublish, m_feedURL });
}

void BlogSettingsDraft::updateHasChanges()
{
    const bool hasChanges = typedSettings() != m_seeded;
    if (m_hasChanges == hasChanges)
        return;
    m_hasChanges = hasChanges;
    Q_EMIT hasChangesChanged();
}

void BlogSettingsDraft::checkFeedFindings()
{
    // With no posts, the check finds only what concerns the channel.
    QHash<FeedFinding::Field, QString> findings
        = findingsByField(checkFeed(typedSettings(), {}, ReferenceDate::now()));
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
    updateHasChanges();
}

void BlogSettingsDraft::present()
{
    if (!m_viewModel)
        return;
    // Seeded before showing, so no presentation ever displays what a cancelled one left behind.
    // Trimmed as typed ones are, so that a stored address with a space around it is no change,
    // and an untouched one is not rewritten on save.
    m_seeded = trimmedAddresses(m_viewModel->settings());
    setTitle(m_viewModel->blogTitle());
    setLink(m_viewModel->blogLink());
    setDescription(m_viewModel->blogDescription());
    setFeedURL(m_viewModel->feedURL());
    setPublishTarget(m_viewModel->publishTarget());
    setAutoPublish(m_viewModel->autoPublish());
    // Also when no field changed: the first presentation of a blog with empty settings, or fields
    // that already held the new seed.
    checkFeedFindings();
    updateHasChanges();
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
        // keeps the rest.
        RSSSettings settings = m_viewModel->settings();
        const RSSSettings typed = typedSettings();
        const auto take = [](auto &field, const auto &value, const auto &seeded) {
            if (value != seeded)
                field = value;
        };
        take(settings.title, typed.title, m_seeded.title);
        take(settings.link, typed.link, m_seeded.link);
        take(settings.description, typed.description, m_seeded.description);
        take(settings.publishTarget, typed.publishTarget, m_seeded.publishTarget);
        take(settings.autoPublish, typed.autoPublish, m_seeded.autoPublish);
        take(settings.feedURL, typed.feedURL, m_seeded.feedURL);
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
