#include "BlogSettingsDraft.h"

#include "model/BlogViewModel.h"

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
}

void BlogSettingsDraft::setLink(const QString &link)
{
    if (m_link == link)
        return;
    m_link = link;
    Q_EMIT linkChanged();
}

void BlogSettingsDraft::setDescription(const QString &description)
{
    if (m_description == description)
        return;
    m_description = description;
    Q_EMIT descriptionChanged();
}

void BlogSettingsDraft::present()
{
    if (!m_viewModel)
        return;
    // Seeded before showing, so no presentation ever displays what a cancelled one left behind.
    setTitle(m_viewModel->blogTitle());
    setLink(m_viewModel->blogLink());
    setDescription(m_viewModel->blogDescription());
    setShowing(true);
}

void BlogSettingsDraft::save()
{
    if (m_viewModel)
        m_viewModel->changeSettings({ m_title, m_link, m_description });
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
