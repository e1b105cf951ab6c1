#include "WindowActivation.h"

#include "model/BlogViewModel.h"

void bringWindowForward(QQuickWindow *window)
{
    if (auto *model = window->findChild<BlogViewModel *>())
        model->cancelClose();
    if (window->visibility() == QWindow::Minimized)
        window->showNormal();
    else
        window->show();
    window->raise();
    window->requestActivate();
}
