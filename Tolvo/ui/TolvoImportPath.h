#pragma once

#include <QQmlEngine>
#include <QString>

/// Lets the engine find Tolvo's QML module, whose qmldir lies at the root of the resources, where
/// Qt 6.4 does not look by itself. Without it `import Tolvo` brings only the C++ types, and Qt's
/// Button, TextField and MenuItem take the place of Tolvo's own of the same names. The app, the
/// tests' windows and the start-up benchmark all load the window after this.
inline void addTolvoImportPath(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral(":/"));
}
