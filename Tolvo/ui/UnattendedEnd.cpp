#include "UnattendedEnd.h"

#include "model/BlogViewModel.h"

#include <QCoreApplication>

void endUnattended(QObject *window)
{
    // Not quit(): it asks the windows first, and one holding typed text asks to discard it.
    const auto end = [] { QCoreApplication::exit(0); };
    auto *model = window ? window->findChild<BlogViewModel *>() : nullptr;
    if (!model) {
        end();
        return;
    }
    QObject::connect(model, &BlogViewModel::readyToClose, model, end);
    if (model->mayCloseUnattended())
        end();
}
