#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// QTranslator falls back from "name_de_AT" to "name_de" by itself.
bool installCatalogue(const QString &name, const QString &directory, QStringList &loaded)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(name, directory) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    loaded.append(translator->filePath());
    return true;
}

} // namespace

QStringList installTranslations(const QLocale &locale, const QString &directory)
{
    QStringList loaded;
    for (QString language : locale.uiLanguages()) {
        language.replace(u'-', u'_');
        if (language == u"C" || language == u"en" || language.startsWith(u"en_"))
            break;
        if (!installCatalogue(QStringLiteral("tolvo_") + language, directory, loaded))
            continue;
        const QString qtDirectory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        installCatalogue(QStringLiteral("qtbase_") + language, qtDirectory, loaded);
        installCatalogue(QStringLiteral("qtdeclarative_") + language, qtDirectory, loaded);
        break;
    }
    return loaded;
}
