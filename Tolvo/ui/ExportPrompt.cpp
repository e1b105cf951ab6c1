#include "ExportPrompt.h"

#include "feed/FeedCheck.h"
#include "model/BlogViewModel.h"
#include "platform/FileIdentity.h"
#include "platform/FileLocations.h"
#include "platform/IsolatedText.h"
#include "platform/ReferenceDate.h"

#include <QFileInfo>
#include <QHash>
#include <QSettings>

QUrl fileUrlFromTypedPath(const QString &path)
{
    const FileLocations::TypedPath typed = FileLocations::pathFromTyped(path);
    // A local file URL ending in a slash names a folder, which no export writes in place of.
    const bool addSlash = typed.folderMeant && !typed.path.endsWith(QLatin1Char('/'));
    return QUrl::fromLocalFile(addSlash ? typed.path + QLatin1Char('/') : typed.path);
}

QString ExportPrompt::absolutePath() const
{
    return fileUrlFromTypedPath(m_path).toLocalFile();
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
    // The reason given for the old path says nothing about the new one, nor does its question.
    setError({});
    setReplaceQuestion({});
}

void ExportPrompt::present()
{
    const QString last = QSettings().value(kLastPathKey).toString();
    setPath(last.isEmpty() ? FileLocations::defaultExportPath() : last);
    // A failure shown for an earlier path would mislead next to the new one.
    setError({});
    setReplaceQuestion({});
    checkFeedOnce();
    setShowing(true);
}

void ExportPrompt::exportFeed()
{
    // Return while the question stands must not answer it.
    if (!m_replaceQuestion.isEmpty())
        return;
    const QUrl target = fileUrlFromTypedPath(m_path);
    const QString file = target.toLocalFile();
    const FileIdentity there = identifyFile(file);
    // Writing over the feed exported last is what exporting again means; any other file may be
    // the user's own, and the write cannot be undone.
    if (there.exists() && there.regular && file != QSettings().value(kLastPathKey).toString()) {
        // A file Tolvo would refuse is refused now, not after asking whether to replace it.
        const Outcome allowed = m_viewModel ? m_viewModel->exportTargetAllowed(file) : Outcome::success();
        setError(allowed.error);
        if (allowed.ok())
            setReplaceQuestion(
                tr("“%1” already exists. Replace it?").arg(isolatedText(QFileInfo(file).fileName())));
        return;
    }
    write(target);
}

void ExportPrompt::replace()
{
    if (m_replaceQuestion.isEmpty())
        return;
    setReplaceQuestion({});
    write(fileUrlFromTypedPath(m_path));
}

void ExportPrompt::keepFile()
{
    setReplaceQuestion({});
}

void ExportPrompt::write(const QUrl &target)
{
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
    setReplaceQuestion({});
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

void ExportPrompt::setReplaceQuestion(const QString &question)
{
    if (m_replaceQuestion == question)
        return;
    m_replaceQuestion = question;
    Q_EMIT replaceQuestionChanged();
}
