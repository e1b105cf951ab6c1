#pragma once

#include "model/ImportResult.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class BlogViewModel;

/// Hands the file chosen in the import chooser to the model's import, and words its outcome for
/// the main window.
class FeedImporter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BlogViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QString message READ message NOTIFY reported)
    Q_PROPERTY(QString detail READ detail NOTIFY reported)
    Q_PROPERTY(bool failed READ failed NOTIFY reported)

public:
    /// Imports the feed at a file URL.
    using Importer = std::function<ImportResult(const QUrl &)>;

    using QObject::QObject;

    [[nodiscard]] BlogViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(BlogViewModel *viewModel);
    /// Replaces the model's import, for tests; an empty importer restores it.
    void setImporter(Importer importer) { m_importer = std::move(importer); }

    /// The last outcome's headline: "Failed to read RSS file", "No items found" or how many posts
    /// were imported.
    [[nodiscard]] QString message() const { return m_message; }
    /// A second line for a read failure (the system's reason) or an empty feed; else empty.
    [[nodiscard]] QString detail() const { return m_detail; }
    /// Whether the last import could not read its file.
    [[nodiscard]] bool failed() const { return m_failed; }

    /// Imports the chosen file once and reports the outcome; an empty URL (nothing chosen) does nothing.
    Q_INVOKABLE void importFrom(const QUrl &file);

Q_SIGNALS:
    void viewModelChanged();
    /// An import has run; message, detail and failed describe it.
    void reported();

private:
    QPointer<BlogViewModel> m_viewModel;
    Importer m_importer;
    QString m_message;
    QString m_detail;
    bool m_failed = false;
};
