#include "ExportPrompt.h"

#include "feed/FeedCheck.h"
#include "model/BlogViewModel.h"
#include "platform/FileLocations.h"
#include "platform/IsolatedText.h"
#include "platform/ReferenceDate.h"

#include <QHash>
#include <QSettings>

QUrl fileUrlFromTypedPath(const QString &path)
{
    return QUrl::fromLocalFile(FileLocations::absolutePathFromTyped(path));
}

QString ExportPrompt::absolutePath() const
{
    return FileLocations::absolutePathFromTyped(m_path);
}

void ExportPrompt::setViewModel(BlogViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    m_viewModel = viewModel;
    Q_EMIT viewModelChanged();
}

void ExportPrompt::setPath(const QString &path)
{
    if (m_path == path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
    // The reason given for the old path says nothing about the new one.
    setError({});
}

void ExportPrompt::present()
{
    const QString last = QSettings().value(kLastPathKey).toString();
    setPath(last.isEmpty() ? FileLocations::defaultExportPath() : last);
    // A failure shown for an earlier path would mislead next to the new one.
    setError({});
    checkFeedOnce();
    setShowing(true);
}

void ExportPrompt::exportFeed()
{
    const QUrl target = fileUrlFromTypedPath(m_path);
    Outcome outcome;
    if (m_exporter)
        outcome = m_exporter(target);
    else if (m_viewModel)
        outcome = m_viewModel->exportRSS(target);
    else
        outcome = Outcome::failure(tr("There is no blog to export."));

    setError(outcome.error);
    if (outcome.ok()) {
        QSettings().setValue(kLastPathKey, target.toLocalFile());
        setShowing(false);
        Q_EMIT exported(target.toLocalFile());
    }
}

void ExportPrompt::checkFeedOnce()
{
    m_findings.clear();
    if (m_viewModel) {
        const QList<BlogPost> &posts = m_viewModel->posts();
        QHash<QUuid, QString> titles;
        for (const BlogPost &post : posts)
            titles.insert(post.id, post.title);
        for (const FeedFinding &finding : checkFeed(m_viewModel->settings(), posts, ReferenceDate::now())) {
            QString text;
            if (finding.post.isNull()) {
                text = tr("Feed settings: %1").arg(finding.message);
            } else {
                const QString title = titles.value(finding.post).simplified();
                text = title.isEmpty() ? tr("Untitled post: %1").arg(finding.message)
                                       : tr("“%1”: %2").arg(isolatedText(title), finding.message);
            }
            m_findings.append(QVariantMap {
                { QStringLiteral("problem"), finding.severity == FeedFinding::Severity::Problem },
                { QStringLiteral("text"), text },
            });
        }
    }
    Q_EMIT findingsChanged();
}

void ExportPrompt::cancel()
{
    setShowing(false);
}

void ExportPrompt::setShowing(bool showing)
{
    if (m_showing == showing)
        return;
    m_showing = showing;
    Q_EMIT showingChanged();
}

void ExportPrompt::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}
