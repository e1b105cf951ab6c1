#include "publish/PublishTarget.h"

#include <QTest>

class PublishTargetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data();
    void parses();
    void refuses_data();
    void refuses();
    void findsPasswords_data();
    void findsPasswords();
    void displaysAsTyped_data();
    void displaysAsTyped();
};

using Kind = PublishTarget::Kind;
Q_DECLARE_METATYPE(PublishTarget::Kind)

static const QString kHome = QStringLiteral("/home/ann");

void PublishTargetTest::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("absolute path") << "/srv/www/feed.xml" << Kind::Local << "/srv/www/feed.xml"
                                   << ""
                                   << "" << 22;
    QTest::newRow("untidy path") << "/srv//www/./feed.xml" << Kind::Local << "/srv/www/feed.xml"
                                 << ""
                                 << "" << 22;
    QTest::newRow("home path") << "~/Sites/blog/feed.xml" << Kind::Local << "/home/ann/Sites/blog/feed.xml"
                               << ""
                               << "" << 22;
    QTest::newRow("spaces around") << "  ~/feed.xml \t" << Kind::Local << "/home/ann/feed.xml"
                                   << ""
                                   << "" << 22;
    QTest::newRow("file URL") << "file:///srv/My%20Blog/feed.xml" << Kind::Local << "/srv/My Blog/feed.xml"
                              << ""
                              << "" << 22;
    QTest::newRow("file URL with localhost")
        << "file://localhost/srv/www/feed.xml" << Kind::Local << "/srv/www/feed.xml"
        << ""
        << "" << 22;
    QTest::newRow("sftp") << "sftp://ann@example.org/var/www/feed.xml" << Kind::Sftp << "/var/www/feed.xml"
                          << "ann"
                          << "example.org" << 22;
    QTest::newRow("sftp with port") << "sftp://ann@127.0.0.1:2222/tmp/feed.xml" << Kind::Sftp
                                    << "/tmp/feed.xml"
                                    << "ann"
                                    << "127.0.0.1" << 2222;
    QTest::newRow("sftp upper-case scheme") << "SFTP://ann@Example.org/feed.xml" << Kind::Sftp << "/feed.xml"
                                            << "ann"
                                            << "example.org" << 22;
    QTest::newRow("sftp IPv6") << "sftp://ann@[::1]:22/feed.xml" << Kind::Sftp << "/feed.xml"
                               << "ann"
                               << "::1" << 22;
    QTest::newRow("sftp escaped") << "sftp://ann%40work@example.org/my%20site/feed.xml" << Kind::Sftp
                                  << "/my site/feed.xml"
                                  << "ann@work"
                                  << "example.org" << 22;
    QTest::newRow("sftp escaped # and ?")
        << "sftp://ann@example.org/site/news%232%3F.xml" << Kind::Sftp << "/site/news#2?.xml"
        << "ann"
        << "example.org" << 22;
    QTest::newRow("sftp home-relative")
        << "sftp://ann@example.org/~/public_html/feed.xml" << Kind::Sftp << "public_html/feed.xml"
        << "ann"
        << "example.org" << 22;
}

void PublishTargetTest::parses()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(QString, path);
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(int, port);

    const ParsedPublishTarget parsed = parsePublishTarget(text, kHome);
    QVERIFY2(parsed.outcome.ok(), qPrintable(parsed.outcome.error));
    QCOMPARE(parsed.target, (PublishTarget { kind, path, user, host, port }));
}

void PublishTargetTest::refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason"); // a part of the reason given

    QTest::newRow("nothing") << ""
                             << "No target";
    QTest::newRow("blank") << "   "
                           << "No target";
    QTest::newRow("relative path") << "feed.xml"
                                   << "not an absolute path";
    QTest::newRow("folder") << "/srv/www/"
                            << "names a folder";
    QTest::newRow("home itself") << "~"
                                 << "names a folder";
    QTest::newRow("other user's home") << "~bob/feed.xml"
                                       << "not an absolute path";
    QTest::newRow("file URL of another computer") << "file://server/srv/www/feed.xml"
                                                  << "“server” is another computer";
    QTest::newRow("ftp") << "ftp://ann@example.org/feed.xml"
                         << "FTP";
    QTest::newRow("ftps") << "ftps://ann@example.org/feed.xml"
                          << "FTP";
    QTest::newRow("http") << "http://example.org/feed.xml"
                          << "web address";
    QTest::newRow("https") << "https://example.org/feed.xml"
                           << "web address";
    QTest::newRow("scp") << "scp://ann@example.org/feed.xml"
                         << "“scp” addresses are not supported";
    QTest::newRow("no user") << "sftp://example.org/feed.xml"
                             << "no user name";
    QTest::newRow("empty user") << "sftp://@example.org/feed.xml"
                                << "no user name";
    QTest::newRow("no host") << "sftp://ann@/feed.xml"
                             << "no host";
    QTest::newRow("no path") << "sftp://ann@example.org"
                             << "no file path";
    QTest::newRow("root path") << "sftp://ann@example.org/"
                               << "no file path";
    // The home folder, as "/~/" starts a path in it: not a file named "~" at the server's root.
    QTest::newRow("home folder") << "sftp://ann@example.org/~"
                                 << "no file path";
    QTest::newRow("folder path") << "sftp://ann@example.org/www/"
                                 << "no file path";
    QTest::newRow("password") << "sftp://ann:secret@example.org/feed.xml"
                              << "password";
    // Else the feed would go to "/site/news" or "/srv/news".
    QTest::newRow("sftp with #") << "sftp://ann@example.org/site/news#2.xml"
                                 << "write them as %23 and %3F";
    QTest::newRow("sftp with ?") << "sftp://ann@example.org/site/news?.xml"
                                 << "write them as %23 and %3F";
    QTest::newRow("file URL with #") << "file:///srv/news#2.xml"
                                     << "write them as %23 and %3F";
    QTest::newRow("port zero") << "sftp://ann@example.org:0/feed.xml"
                               << "port";
    QTest::newRow("port too large") << "sftp://ann@example.org:70000/feed.xml"
                                    << "not valid";
    QTest::newRow("space in the host") << "sftp://ann@example org/feed.xml"
                                       << "not valid: write it as sftp://user@host/path/feed.xml";
    QTest::newRow("password in an invalid address") << "sftp://ann:secret@example org/feed.xml"
                                                    << "password";
    QTest::newRow("password with a slash") << "sftp://ann:se/cret@example.org/srv/www/feed.xml"
                                           << "password";
    QTest::newRow("password, written as for scp") << "ann:secret/9@example.org:/srv/www/feed.xml"
                                                  << "password";
}

void PublishTargetTest::refuses()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);

    const ParsedPublishTarget parsed = parsePublishTarget(text, kHome);
    QVERIFY(!parsed.outcome.ok());
    QVERIFY2(parsed.outcome.error.contains(reason, Qt::CaseInsensitive), qPrintable(parsed.outcome.error));
    // The password never comes back in the message shown, nor QUrl's account for developers.
    QVERIFY(!parsed.outcome.error.contains(u"secret"));
    QVERIFY2(!parsed.outcome.error.contains(u"source was"), qPrintable(parsed.outcome.error));
}

void PublishTargetTest::findsPasswords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holdsPassword");

    QTest::newRow("sftp with a password") << "sftp://ann:secret@example.org/feed.xml" << true;
    QTest::newRow("with a port") << "sftp://ann:secret@example.org:2222/feed.xml" << true;
    QTest::newRow("invalid address") << "sftp://ann:secret@example org/feed.xml" << true;
    QTest::newRow("other scheme") << "ftp://ann:secret@example.org/feed.xml" << true;
    QTest::newRow("no path") << "sftp://ann:secret@example.org" << true;
    QTest::newRow("user only") << "sftp://ann@example.org/feed.xml" << false;
    QTest::newRow("empty password") << "sftp://ann:@example.org/feed.xml" << false;
    QTest::newRow("colon and at in the path") << "sftp://ann@example.org/a:b@c/feed.xml" << false;
    QTest::newRow("local path") << "/srv/ann:secret@www/feed.xml" << false;
    QTest::newRow("home path") << "~/ann:secret@www/feed.xml" << false;
    QTest::newRow("file address") << "file:///srv/ann:secret@www/feed.xml" << false;
    // As typed, a password may hold what an address would have escaped.
    QTest::newRow("slash in the password") << "sftp://ann:Xk/9q2@example.org/srv/www/feed.xml" << true;
    QTest::newRow("at in the password") << "sftp://ann:p@ss@example.org/feed.xml" << true;
    QTest::newRow("written as for scp") << "ann:Xk/9q2@example.org:/srv/www/feed.xml" << true;
    QTest::newRow("written as for scp, no password") << "ann@example.org:/srv/www/feed.xml" << false;
    QTest::newRow("port, and an at in the path") << "sftp://ann@example.org:2222/a@b/feed.xml" << false;
}

void PublishTargetTest::findsPasswords()
{
    QFETCH(QString, text);
    QFETCH(bool, holdsPassword);
    QCOMPARE(publishTargetHoldsPassword(text), holdsPassword);
}

void PublishTargetTest::displaysAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("local") << "/srv/www/feed.xml"
                           << "/srv/www/feed.xml";
    QTest::newRow("sftp") << "sftp://ann@example.org/var/www/feed.xml"
                          << "sftp://ann@example.org/var/www/feed.xml";
    QTest::newRow("sftp with port") << "sftp://ann@example.org:2222/feed.xml"
                                    << "sftp://ann@example.org:2222/feed.xml";
    QTest::newRow("sftp with escaped #") << "sftp://ann@example.org/news%232.xml"
                                         << "sftp://ann@example.org/news%232.xml";
    QTest::newRow("sftp home-relative") << "sftp://ann@example.org/~/feed.xml"
                                        << "sftp://ann@example.org/~/feed.xml";
}

void PublishTargetTest::displaysAsTyped()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const ParsedPublishTarget parsed = parsePublishTarget(text, kHome);
    QVERIFY(parsed.outcome.ok());
    QCOMPARE(displayPublishTarget(parsed.target), shown);
}

QTEST_GUILESS_MAIN(PublishTargetTest)
#include "tst_publishtarget.moc"
