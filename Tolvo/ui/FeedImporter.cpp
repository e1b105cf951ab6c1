#include "FeedImporter.h"

#include "model/BlogViewModel.h"

void FeedImporter::setViewModel(BlogViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    m_viewModel = viewModel;
    Q_EMIT viewModelChanged();
}

void FeedImporter::importFrom(const QUrl &file)
{
    if (file.isEmpty())
        return;
    ImportResult result;
    if (m_importer)
        result = m_importer(file);
    else if (m_viewModel)
        result = m_viewModel->importRSSFeed(file);
    else
        return;

    m_failed = !result.readable;
    if (!result.readable) {
        m_message = tr("Failed to read RSS file");
        m_detail = result.failure;
    } else if (result.count == 0) {
        m_message = tr("No items found");
        m_detail = tr("The file holds no RSS items; your posts are unchanged.");
    } else {
        // English needs its own text for one; every other language's forms come from %n.
        m_message = result.count == 1 ? tr("Imported 1 post") : tr("Imported %n posts", nullptr, result.count);
        m_detail.clear();
    }
    Q_EMIT reported();
}
