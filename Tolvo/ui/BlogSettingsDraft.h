#pragma once

#include "feed/FeedCheck.h"
#include "records/RSSSettings.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BlogViewModel;

/// The settings sheet's state: whether it is shown, and its working copy of the feed's channel
/// settings, filled from the model each time the sheet is shown and handed back only on save.
class BlogSettingsDraft : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BlogViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString feedURL READ feedURL WRITE setFeedURL NOTIFY feedURLChanged)
    Q_PROPERTY(QString publishTarget READ publishTarget WRITE setPublishTarget NOTIFY publishTargetChanged)
    Q_PROPERTY(QString publishTargetError READ publishTargetError NOTIFY publishTargetChanged)
    Q_PROPERTY(bool autoPublish READ autoPublish WRITE setAutoPublish NOTIFY autoPublishChanged)
    /// Whether Save would store anything other than what the sheet was opened with.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)
    /// What the feed check finds in the typed channel settings, by the field it concerns, one
    /// sentence a line; empty when nothing. Checked again as the fields change.
    Q_PROPERTY(QString titleFindings READ titleFindings NOTIFY findingsChanged)
    Q_PROPERTY(QString linkFindings READ linkFindings NOTIFY findingsChanged)
    Q_PROPERTY(QString descriptionFindings READ descriptionFindings NOTIFY findingsChanged)
    Q_PROPERTY(QString feedURLFindings READ feedURLFindings NOTIFY findingsChanged)

public:
    using QObject::QObject;

    [[nodiscard]] BlogViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(BlogViewModel *viewModel);

    [[nodiscard]] bool showing() const { return m_showing; }

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] QString link() const { return m_link; }
    void setLink(const QString &link);
    [[nodiscard]] QString description() const { return m_description; }
    void setDescription(const QString &description);
    [[nodiscard]] QString feedURL() const { return m_feedURL; }
    void setFeedURL(const QString &feedURL);
    [[nodiscard]] QString publishTarget() const { return m_publishTarget; }
    void setPublishTarget(const QString &target);
    /// Why the typed target cannot be published to; empty when it can, or when none is typed.
    [[nodiscard]] QString publishTargetError() const;
    [[nodiscard]] bool autoPublish() const { return m_autoPublish; }
    void setAutoPublish(bool autoPublish);
    [[nodiscard]] bool hasChanges() const { return m_hasChanges; }

    [[nodiscard]] QString titleFindings() const { return m_findings.value(FeedFinding::Field::Title); }
    [[nodiscard]] QString linkFindings() const { return m_findings.value(FeedFinding::Field::Link); }
    [[nodiscard]] QString descriptionFindings() const
    {
        return m_findings.value(FeedFinding::Field::Description);
    }
    [[nodiscard]] QString feedURLFindings() const { return m_findings.value(FeedFinding::Field::FeedURL); }

    /// Copies the model's title, link, description, feed address and publishing settings, then
    /// shows the sheet.
    Q_INVOKABLE void present();
    /// Hands the model the settings as typed, as one change that saves the settings file once, and
    /// hides the sheet. A publish target holding a password is not saved: the sheet stays.
    Q_INVOKABLE void save();
    /// Hides the sheet; the model and its file stay as they are.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void viewModelChanged();
    void showingChanged();
    void titleChanged();
    void linkChanged();
    void descriptionChanged();
    void feedURLChanged();
    void publishTargetChanged();
    void autoPublishChanged();
    void hasChangesChanged();
    void findingsChanged();
    /// Save found a password in the publish target and kept the sheet open.
    void publishTargetRefused();

private:
    void setShowing(bool showing);
    void updateHasChanges();
    void checkFeedFindings();
    /// The fields as save() stores them.
    [[nodiscard]] RSSSettings typedSettings() const;

    QPointer<BlogViewModel> m_viewModel;
    RSSSettings m_seeded; // the model's settings when the sheet opened, as typedSettings() gives them
    QString m_title;
    QString m_link;
    QString m_description;
    QString m_feedURL;
    QString m_publishTarget;
    bool m_autoPublish = false;
    bool m_showing = false;
    bool m_hasChanges = false;
    QHash<FeedFinding::Field, QString> m_findings;
};
