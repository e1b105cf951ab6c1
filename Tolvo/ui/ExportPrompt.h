#pragma once

#include "platform/Outcome.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class BlogViewModel;

/// The file URL for a path as the user typed it, read as FileLocations::pathFromTyped() does; one
/// typed as a folder's ("blog/") ends in a slash.
[[nodiscard]] QUrl fileUrlFromTypedPath(const QString &path);

/// The export prompt's state: whether it is shown, the typed path and the last export's failure.
class ExportPrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BlogViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(QString absolutePath READ absolutePath NOTIFY pathChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    /// What the feed check found when the prompt was shown, problems first: each an object with
    /// `problem` (else it is advice) and `text`, which names the post by its title.
    Q_PROPERTY(QVariantList findings READ findings NOTIFY findingsChanged)
    /// What Export asks before it writes over a file that is there; empty while it asks nothing.
    Q_PROPERTY(QString replaceQuestion READ replaceQuestion NOTIFY replaceQuestionChanged)

public:
    /// Writes the feed to a file URL.
    using Exporter = std::function<Outcome(const QUrl &)>;

    /// Where the last path exported to is remembered across starts.
    static inline const QString kLastPathKey = QStringLiteral("export/lastPath");

    using QObject::QObject;

    [[nodiscard]] BlogViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(BlogViewModel *viewModel);
    /// Replaces the model's export, for tests; an empty exporter restores it.
    void setExporter(Exporter exporter) { m_exporter = std::move(exporter); }

    [[nodiscard]] bool showing() const { return m_showing; }
    [[nodiscard]] QString path() const { return m_path; }
    /// A changed path clears the error shown for the old one.
    void setPath(const QString &path);
    /// The file the typed path names, to show under the field before anything is written; a
    /// folder's path ends in a slash.
    [[nodiscard]] QString absolutePath() const;
    /// Why the last export failed; empty when it did not, after a new opening or a changed path.
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QVariantList findings() const { return m_findings; }
    [[nodiscard]] QString replaceQuestion() const { return m_replaceQuestion; }

    /// Offers the last path exported to, or FileLocations::defaultExportPath() before the first
    /// export, replacing whatever was typed, checks the feed and shows the prompt. Exporting stays
    /// possible whatever the check found.
    Q_INVOKABLE void present();
    /// Exports once to the typed path. On success the prompt closes, the error is cleared, the
    /// path is remembered and exported() tells where the file went; on failure the prompt stays
    /// open showing the reason (in place of any earlier one), so the path can be corrected.
    /// A file already at the path, other than the last one exported to, is not written over:
    /// the prompt asks first, and asked again while asking it does nothing.
    Q_INVOKABLE void exportFeed();
    /// Answers the question with a yes: exports over the file.
    Q_INVOKABLE void replace();
    /// Answers the question with a no: the file stays as it is and the prompt as before Export.
    Q_INVOKABLE void keepFile();
    /// Closes the prompt; the typed path stays, a question does not.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void viewModelChanged();
    void showingChanged();
    void pathChanged();
    void errorChanged();
    /// The feed was written to this full path.
    void exported(const QString &path);
    void findingsChanged();
    void replaceQuestionChanged();

private:
    void setShowing(bool showing);
    void setError(const QString &error);
    void setReplaceQuestion(const QString &question);
    void checkFeedOnce();
    void write(const QUrl &target);

    QPointer<BlogViewModel> m_viewModel;
    Exporter m_exporter;
    bool m_showing = false;
    QString m_path;
    QString m_error;
    QVariantList m_findings;
    QString m_replaceQuestion;
};
