#include "PublishTarget.h"

#include "platform/FileLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace {

ParsedPublishTarget refused(const QString &reason)
{
    return { {}, Outcome::failure(reason) };
}

QString passwordRefusal()
{
    return QCoreApplication::translate(
        "PublishTarget", "Leave the password out of the address; it is asked for when needed");
}

/// Whether the address has a part after its path: "#" and "?" end the path there, so that
/// ".../news#2.xml" would name the file ".../news".
bool cutShort(const QUrl &url)
{
    return url.hasQuery() || url.hasFragment();
}

ParsedPublishTarget cutShortRefusal()
{
    return refused(QCoreApplication::translate(
        "PublishTarget", "“#” and “?” end the file path of an address: write them as %23 and %3F"));
}

ParsedPublishTarget localTarget(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return refused(
            QCoreApplication::translate("PublishTarget", "“%1” is not an absolute path or an sftp:// address")
                .arg(path));
    if (path.endsWith(u'/'))
        return refused(
            QCoreApplication::translate("PublishTarget", "“%1” names a folder; add the feed's file name")
                .arg(path));
    return { { PublishTarget::Kind::Local, QDir::cleanPath(path), {}, {}, 22 }, Outcome::success() };
}

ParsedPublishTarget sftpTarget(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // Not QUrl's own account of the text, which is for developers and repeats it.
    if (!url.isValid())
        return refused(QCoreApplication::translate(
            "PublishTarget", "The address is not valid: write it as sftp://user@host/path/feed.xml"));
    if (cutShort(url))
        return cutShortRefusal();
    if (url.userName().isEmpty())
        return refused(QCoreApplication::translate(
            "PublishTarget", "The address has no user name: write it as sftp://user@host/path/feed.xml"));
    if (url.host().isEmpty())
        return refused(QCoreApplication::translate(
            "PublishTarget", "The address has no host: write it as sftp://user@host/path/feed.xml"));
    const int port = url.port(22);
    if (port < 1 || port > 65535)
        return refused(QCoreApplication::translate("PublishTarget", "The address has no valid port"));
    QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || path == u"/" || path == u"/~" || path.endsWith(u'/'))
        return refused(QCoreApplication::translate(
            "PublishTarget", "The address has no file path: write it as sftp://user@host/path/feed.xml"));
    // As in other sftp:// clients, "/~/" starts a path in the user's home folder on the server,
    // which the server takes relative paths to be in.
    if (path.startsWith(u"/~/"))
        path = path.mid(3);
    return { { PublishTarget::Kind::Sftp, path, url.userName(QUrl::FullyDecoded),
                 url.host(QUrl::FullyDecoded), port },
        Outcome::success() };
}

} // namespace

ParsedPublishTarget parsePublishTarget(const QString &typed, const QString &homeFolder)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return refused(QCoreApplication::translate("PublishTarget", "No target is set"));
    // Before anything that could repeat the text.
    if (publishTargetHoldsPassword(text))
        return refused(passwordRefusal());
    if (text == u"~")
        return localTarget(homeFolder + u'/');
    if (text.startsWith(u"~/"))
        return localTarget(homeFolder + text.mid(1));

    const qsizetype schemeEnd = text.indexOf(u"://");
    if (schemeEnd < 0)
        return localTarget(text);
    const QString scheme = text.left(schemeEnd).toLower();
    if (scheme == u"sftp")
        return sftpTarget(text);
    if (scheme == u"file") {
        // Any host but "localhost" QUrl would make the path "//server/…", which is "/server/…"
        // here: a file on this computer the user did not name.
        const QUrl url = FileLocations::withoutLocalHost(QUrl(text));
        if (!url.host().isEmpty())
            return refused(QCoreApplication::translate(
                "PublishTarget", "“%1” is another computer: publish to it with an sftp:// address")
                               .arg(url.host()));
        if (cutShort(url))
            return cutShortRefusal();
        if (url.isLocalFile())
            return localTarget(url.toLocalFile());
    }
    if (scheme == u"ftp" || scheme == u"ftps")
        return refused(QCoreApplication::translate("PublishTarget",
            "FTP sends the password unprotected and is not supported; use an sftp:// address"));
    if (scheme == u"http" || scheme == u"https")
        return refused(QCoreApplication::translate(
            "PublishTarget", "A web address cannot be published to; use an sftp:// address or a local path"));
    return refused(QCoreApplication::translate(
        "PublishTarget", "“%1” addresses are not supported; use an sftp:// address or a local path")
                       .arg(scheme));
}

bool publishTargetHoldsPassword(const QString &text)
{
    // Read from the text itself, not from QUrl, which gives nothing for an address it finds
    // invalid. "user:secret@" comes first, after the scheme if there is one ("ann:secret@host:/path"
    // is how scp is given one); as typed, the secret may hold "/" and "@".
    const QString trimmed = text.trimmed();
    const qsizetype schemeEnd = trimmed.indexOf(u"://");
    if (schemeEnd < 0 && (trimmed.startsWith(u'~') || QDir::isAbsolutePath(trimmed)))
        return false;
    const QStringView rest = QStringView(trimmed).mid(schemeEnd < 0 ? 0 : schemeEnd + 3);
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 0)
        return false;
    // A colon after "@" or "/" is a port's or a path's.
    const QStringView user = rest.left(colon);
    if (user.contains(u'@') || user.contains(u'/'))
        return false;
    return rest.indexOf(u'@', colon + 1) > colon + 1;
}

QString displayPublishTarget(const PublishTarget &target)
{
    if (target.kind == PublishTarget::Kind::Local)
        return QDir::toNativeSeparators(target.path);
    QUrl url;
    url.setScheme(QStringLiteral("sftp"));
    url.setUserName(target.user);
    url.setHost(target.host);
    if (target.port != 22)
        url.setPort(target.port);
    url.setPath(target.path.startsWith(u'/') ? target.path : QStringLiteral("/~/") + target.path);
    return url.toDisplayString();
}
