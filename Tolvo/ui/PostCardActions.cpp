#include "PostCardActions.h"

#include "PostEditor.h"
#include "model/BlogViewModel.h"
#include "platform/NotificationCenter.h"

void PostCardActions::requestEdit(const BlogPost &post) const
{
    NotificationCenter::defaultCenter()->post(kEditPostNotification, QVariant::fromValue(post));
}

bool PostCardActions::deletePost(BlogViewModel *viewModel, const QString &id) const
{
    if (!viewModel)
        return false;
    const int row = viewModel->indexOfPost(id);
    if (row < 0)
        return false;
    viewModel->deletePost({ row });
    return true;
}
