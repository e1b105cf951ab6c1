#pragma once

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

    /// Copies the model's title, link and description, in that order, then shows the sheet.
    Q_INVOKABLE void present();
    /// Sets the model's title, link and description as typed, in that order, has the model save
    /// its settings file once, and hides the sheet.
    Q_INVOKABLE void save();
    /// Hides the sheet; the model and its file stay as they are.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void viewModelChanged();
    void showingChanged();
    void titleChanged();
    void linkChanged();
    void descriptionChanged();

private:
    void setShowing(bool showing);

    QPointer<BlogViewModel> m_viewModel;
    QString m_title;
    QString m_link;
    QString m_description;
    bool m_showing = false;
};
