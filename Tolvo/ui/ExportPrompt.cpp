#include "ExportPrompt.h"

#include "model/BlogViewModel.h"
#include "platform/FileLocations.h"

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
    setShowing(true);
}

void ExportPrompt::exportFeed()
{
    const QUrl target = fileUrlFromTypedPath(m_path);
    QString failure;
    if (m_exporter)
        failure = m_exporter(target);
    else if (m_viewModel)
        failure = m_viewModel->exportRSS(target);
    else
        failure = tr("There is no blog to export.");

    setError(failure);
    if (failure.isEmpty()) {
        QSettings().setValue(kLastPathKey, target.toLocalFile());
        setShowing(false);
        Q_EMIT exported(target.toLocalFile());
    }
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
