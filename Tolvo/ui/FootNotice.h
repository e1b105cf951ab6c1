#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class BlogViewModel;

/// The line at the foot of the window that says what just happened, with the one thing to do
/// about it: "Undo" after a deletion or an import, "Show in Folder" after an export. It goes after
/// a while, or at the next change to the blog.
class FootNotice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BlogViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)

public:
    /// How long a notice stays when nothing else happens.
    static constexpr int kShownMilliseconds = 10000;
    /// Opens a folder in the desktop's file manager; returns whether it could.
    using FolderOpener = std::function<bool(const QUrl &)>;

    explicit FootNotice(QObject *parent = nullptr);

    [[nodiscard]] BlogViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(BlogViewModel *viewModel);
    /// Replaces the desktop's file manager, for tests; an empty opener restores it.
    void setFolderOpener(FolderOpener opener) { m_openFolder = std::move(opener); }

    [[nodiscard]] bool showing() const { return !m_message.isEmpty(); }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] QString actionText() const;

    /// "Exported to PATH", offering to show the file's folder.
    Q_INVOKABLE void showExported(const QString &path);
    /// Undoes the change announced, or shows the exported file's folder; then the notice goes.
    Q_INVOKABLE void act();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void viewModelChanged();
    void changed();

private:
    enum class Action { None, Undo, ShowFolder };

    void show(const QString &message, Action action);

    QPointer<BlogViewModel> m_viewModel;
    QMetaObject::Connection m_reported;
    QMetaObject::Connection m_stepped;
    FolderOpener m_openFolder;
    QTimer m_timer;
    QString m_message;
    Action m_action = Action::None;
    QString m_exportedPath;
};
