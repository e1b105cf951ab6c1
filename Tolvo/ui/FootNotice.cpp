/*
 * Holds one notice at a time, its message paired with the action its button performs. A reported
 * change or an export fills it through show(); the timer, a step of the undo stack or act()
 * empties it through dismiss(). An empty message means that nothing is showing.
 */
#include "FootNotice.h"

#include "model/BlogViewModel.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

FootNotice::FootNotice(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kShownMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &FootNotice::dismiss);
}

void FootNotice::setViewModel(BlogViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    disconnect(m_reported);
    disconnect(m_stepped);
    m_viewModel = viewModel;
    if (viewModel) {
        // A push steps the history before the model reports the change, so the report stays.
        m_stepped = connect(&viewModel->undoStack(), &QUndoStack::indexChanged, this, &FootNotice::dismiss);
        m_reported = connect(viewModel, &BlogViewModel::changeReported, this,
            [this](const QString &message) { show(message, Action::Undo); });
    }
    Q_EMIT viewModelChanged();
}

QString FootNotice::actionText() const
{
    switch (m_action) {
    case Action::Undo:
        return tr("Undo");
    case Action::ShowFolder:
        return tr("Show in Folder");
    case Action::None:
        break;
    }
    return {};
}

void FootNotice::showExported(const QString &path)
{
    m_exportedPath = path;
    show(tr("Exported to %1").arg(path), Action::ShowFolder);
}

void FootNotice::act()
{
    // Copied first, since dismiss() resets m_action. Dismissing comes before the work: undoing
    // steps the history, which calls dismiss() again and finds nothing left to do, and a failure
    // notice shown below is not wiped.
    const Action action = m_action;
    dismiss();
    if (action == Action::Undo && m_viewModel) {
        m_viewModel->undo();
    } else if (action == Action::ShowFolder) {
        // For "/tmp/out/blog.xml" this is "/tmp/out"; dismiss() leaves m_exportedPath alone.
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(m_exportedPath).absolutePath());
        const bool opened = m_openFolder ? m_openFolder(folder) : QDesktopServices::openUrl(folder);
        // With no file manager to hand it to, say so rather than nothing at all.
        if (!opened)
            show(tr("No file manager could show the folder %1")
                     .arg(QDir::toNativeSeparators(folder.toLocalFile())),
                Action::None);
    }
}

void FootNotice::dismiss()
{
    m_timer.stop();
    if (m_message.isEmpty())
        return;
    m_message.clear();
    m_action = Action::None;
    Q_EMIT changed();
}

void FootNotice::show(const QString &message, Action action)
{
    m_message = message;
    m_action = action;
    // Starting a running timer restarts it, so a notice that replaces another gets its full 10000
    // ms.
    m_timer.start();
    Q_EMIT changed();
}
