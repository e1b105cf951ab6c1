/*
 * Reads a catalogue in one forward pass over its start tags: each message element adds an entry,
 * and the elements after it fill in the last entry of the list.
 */
#include "TranslationCatalogue.h"

#include <QFile>
#include <QXmlStreamReader>

QList<CatalogueMessage> readCatalogue(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<CatalogueMessage> messages;
    QString context;
    bool plural = false;
    QXmlStreamReader xml(&file);
    // atEnd() is also true after a parse error, so a broken file gives the messages read up to
    // there.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            messages.append({ context, {}, {}, {} });
            plural = xml.attributes().value(QLatin1String("numerus")) == u"yes";
        } else if (messages.isEmpty()) {
            // Before the first message there is no entry that last() could return.
            continue;
        } else if (xml.name() == u"source") {
            messages.last().source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            messages.last().type = xml.attributes().value(QLatin1String("type")).toString();
            // A plural entry's forms follow as numerusform children.
            if (!plural)
                messages.last().translations.append(xml.readElementText());
        } else if (xml.name() == u"numerusform") {
            messages.last().translations.append(xml.readElementText());
        }
    }
    return messages;
}
