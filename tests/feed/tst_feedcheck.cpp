/*
 * Runs the feed check over made-up blogs and compares what it finds with what each table row
 * expects. The data functions start from a channel and posts with no faults, change one thing at a
 * time, and list the findings that must follow; the test slots of the same name then run once per
 * row. findings() compares severity, post and field in order, and holds checkPost() to the same
 * results as checkFeed(). The other tests pin the wording of messages and the search for garbled
 * text in separate runs. The time is passed in as a constant, so no result depends on the day the
 * tests run.
 */
#include "feed/FeedCheck.h"

#include <QTest>

namespace {

using Severity = FeedFinding::Severity;
using Field = FeedFinding::Field;

// Dates here count seconds from 2001-01-01 00:00 UTC, not from 1970: 23 years with 5 leap days are
// 8400 days, and 8400 × 86400 = 725760000.
constexpr double kNow = 725760000.0; // 2024-01-01T00:00:00Z
constexpr double kDay = 86400.0;

// The baseline for the channel rows. It must yield no finding at all, advice included, because a
// row lists every finding it expects and a fault here would show up in all of them.
RSSSettings soundChannel()
{
    RSSSettings channel { QStringLiteral("Notes"), QStringLiteral("https://blog.example"),
        QStringLiteral("Short notes") };
    // Set even though it is optional: an empty feed address draws an advice finding, which would
    // then be added to each row.
    channel.feedURL = QStringLiteral("https://blog.example/feed.xml");
    return channel;
}

// Builds a faultless post whose id, title, permalink and date all follow from n, so posts with
// different n never clash. For n = 2 the id ends in 000000000002 and the date is two days before
// kNow. n must not be negative: the minus sign would spoil the id, which would then parse as a
// null one and read as the channel's.
BlogPost soundPost(int n)
{
    return BlogPost { QUuid::fromString(
                          QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))),
        QStringLiteral("Post %1").arg(n), QStringLiteral("Content"), kNow - n * kDay,
        QStringLiteral(
            "<p>Read <a href=\"https://blog.example/%1\">more</a> <img src='https://cdn.example/a.png'></p>")
            .arg(n),
        QStringLiteral("https://blog.example/posts/%1").arg(n) };
}

/// What a finding says, less its wording: severity, post (its index, -1 for the channel), field.
struct Expected
{
    Severity severity;
    // An index is easier to write in a row than an id. findings() turns the id a finding carries
    // into this index before it compares.
    int post;
    Field field;
};

using ExpectedFindings = QList<Expected>;

} // namespace

// Lets Qt Test store the expected column, a list of this type, in its table. The macro specialises
// a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Expected)

class FeedCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a channel, its posts and the complete list of findings in the order they must
    // come. An empty list means that nothing at all may be reported, so those rows guard against
    // false alarms.
    void findings_data()
    {
        QTest::addColumn<RSSSettings>("channel");
        QTest::addColumn<QList<BlogPost>>("posts");
        QTest::addColumn<ExpectedFindings>("expected");

        const QList<BlogPost> sound { soundPost(1), soundPost(2) };
        // Hands the row a fresh channel with a single change, so no row can affect the next.
        const auto channelWith = [](auto change) {
            RSSSettings channel = soundChannel();
            change(channel);
            return channel;
        };
        // Changes the second post only, which is why post findings below carry index 1. The first
        // stays sound and shows that a fault is pinned to the right post. The change leaves the id
        // alone, since findings() needs it to tell the posts apart.
        const auto postWith = [&](auto change) {
            QList<BlogPost> posts = sound;
            change(posts[1]);
            return posts;
        };
        // Shorthand for the severity nearly all rows expect; the advice entries are written out in
        // full.
        const auto problem = [](int post, Field field) {
            return Expected { Severity::Problem, post, field };
        };

        QTest::newRow("a sound blog") << soundChannel() << sound << ExpectedFindings {};
        // Having no posts is not a fault in itself, and the check has to cope with an empty list.
        QTest::newRow("a sound blog without posts")
            << soundChannel() << QList<BlogPost> {} << ExpectedFindings {};

        // The channel.
        QTest::newRow("channel title empty")
            << channelWith([](RSSSettings &c) { c.title = QStringLiteral("  "); }) << sound
            << ExpectedFindings { problem(-1, Field::Title) };
        QTest::newRow("channel link empty") << channelWith([](RSSSettings &c) { c.link.clear(); }) << sound
                                            << ExpectedFindings { problem(-1, Field::Link) };
        QTest::newRow("channel description empty")
            << channelWith([](RSSSettings &c) { c.description.clear(); }) << sound
            << ExpectedFindings { problem(-1, Field::Description) };
        // Looks like an address to a person, but without a scheme it is a relative path.
        QTest::newRow("channel link relative")
            << channelWith([](RSSSettings &c) { c.link = QStringLiteral("blog.example"); }) << sound
            << ExpectedFindings { problem(-1, Field::Link) };
        QTest::newRow("channel link not http")
            << channelWith([](RSSSettings &c) { c.link = QStringLiteral("ftp://blog.example"); }) << sound
            << ExpectedFindings { problem(-1, Field::Link) };
        // Scheme and path are in order here, and only the host between the second and third slash
        // is empty. A test of the scheme alone would let this through.
        QTest::newRow("channel link without a host")
            << channelWith([](RSSSettings &c) { c.link = QStringLiteral("https:///path"); }) << sound
            << ExpectedFindings { problem(-1, Field::Link) };
        QTest::newRow("feed address relative")
            << channelWith([](RSSSettings &c) { c.feedURL = QStringLiteral("/feed.xml"); }) << sound
            << ExpectedFindings { problem(-1, Field::FeedURL) };
        QTest::newRow("feed address with a space") << channelWith([](RSSSettings &c) {
            c.feedURL = QStringLiteral("https://blog.example/my feed.xml");
        }) << sound << ExpectedFindings { problem(-1, Field::FeedURL) };
        // The one channel field that may be empty without a Problem. A feed address that is
        // present but malformed is a Problem, as the rows above expect.
        QTest::newRow("no feed address: advice only")
            << channelWith([](RSSSettings &c) { c.feedURL.clear(); }) << sound
            << ExpectedFindings { { Severity::Advice, -1, Field::FeedURL } };

        // The posts' permalinks.
        QTest::newRow("permalink empty")
            << soundChannel() << postWith([](BlogPost &p) { p.permalink.clear(); })
            << ExpectedFindings { problem(1, Field::Permalink) };
        QTest::newRow("permalink relative")
            << soundChannel() << postWith([](BlogPost &p) { p.permalink = QStringLiteral("/posts/2"); })
            << ExpectedFindings { problem(1, Field::Permalink) };
        QTest::newRow("permalink without scheme") << soundChannel() << postWith([](BlogPost &p) {
            p.permalink = QStringLiteral("blog.example/posts/2");
        }) << ExpectedFindings { problem(1, Field::Permalink) };
        // A mail address is a full URL, yet no place where a post can be read. Inside a
        // description the same kind of link is accepted, as a later row shows.
        QTest::newRow("permalink not http") << soundChannel() << postWith([](BlogPost &p) {
            p.permalink = QStringLiteral("mailto:me@blog.example");
        }) << ExpectedFindings { problem(1, Field::Permalink) };
        QTest::newRow("permalink with spaces") << soundChannel() << postWith([](BlogPost &p) {
            p.permalink = QStringLiteral("https://blog.example/a post");
        }) << ExpectedFindings { problem(1, Field::Permalink) };
        // Characters a link cannot hold as they are: validators refuse the link.
        QTest::newRow("permalink with an umlaut") << soundChannel() << postWith([](BlogPost &p) {
            p.permalink = QStringLiteral("https://blog.example/über-uns");
        }) << ExpectedFindings { problem(1, Field::Permalink) };
        QTest::newRow("permalink with a bar") << soundChannel() << postWith([](BlogPost &p) {
            p.permalink = QStringLiteral("https://blog.example/search?q=a|b");
        }) << ExpectedFindings { problem(1, Field::Permalink) };
        // Square brackets are legal in a URL only around an IPv6 host, so in a path they have to
        // be escaped.
        QTest::newRow("permalink with brackets") << soundChannel() << postWith([](BlogPost &p) {
            p.permalink = QStringLiteral("https://blog.example/wiki/[draft]");
        }) << ExpectedFindings { problem(1, Field::Permalink) };
        // The counterpart to the rows above: the punctuation that URLs allow, plus ü in its
        // escaped form %C3%BC, must all pass. It keeps the check from growing too strict.
        QTest::newRow("permalink with every character links hold")
            << soundChannel() << postWith([](BlogPost &p) {
                   p.permalink
                       = QStringLiteral("https://blog.example/a;b/c:d@e?f=g&h+i$j,k(l)!m~n*o'p%C3%BC-_.#q");
               })
            << ExpectedFindings {};
        // The umlaut is in the host this time, not in the path, and is refused all the same.
        QTest::newRow("blog link with an umlaut")
            << channelWith([](RSSSettings &c) { c.link = QStringLiteral("https://blög.example"); }) << sound
            << ExpectedFindings { problem(-1, Field::Link) };
        QTest::newRow("feed address with a bar") << channelWith([](RSSSettings &c) {
            c.feedURL = QStringLiteral("https://blog.example/feed|rss");
        }) << sound << ExpectedFindings { problem(-1, Field::FeedURL) };
        // Both posts are reported, not just the later one, and in the order of the list. Their ids
        // still differ, so each finding can be matched to its post.
        QTest::newRow("two posts, one permalink")
            << soundChannel() << postWith([](BlogPost &p) { p.permalink = soundPost(1).permalink; })
            << ExpectedFindings { problem(0, Field::Permalink), problem(1, Field::Permalink) };

        // Titles and descriptions.
        QTest::newRow("neither title nor description") << soundChannel() << postWith([](BlogPost &p) {
            // Both texts are blank, one empty and one a single space, but that makes one finding,
            // filed under the title, not one for each field.
            p.title.clear();
            p.description = QStringLiteral(" ");
        }) << ExpectedFindings { problem(1, Field::Title) };
        // Text the writer leaves out entirely (lone surrogates, U+FFFE, U+FFFF) is written blank.
        QString unwritable = QStringLiteral(" ");
        // Added by number because a string literal cannot name a lone surrogate. The order
        // matters: a high surrogate directly followed by a low one forms a valid character, so the
        // low one comes first and the high one last, with U+FFFF between them.
        unwritable += QChar(0xDC00); // lone low surrogate
        unwritable += QChar(0xFFFF);
        unwritable += QChar(0xD800); // lone high surrogate, last
        QTest::newRow("channel title the writer leaves out")
            << channelWith([&](RSSSettings &c) { c.title = unwritable; }) << sound
            << ExpectedFindings { problem(-1, Field::Title) };
        QTest::newRow("channel description the writer leaves out")
            << channelWith([&](RSSSettings &c) { c.description = unwritable; }) << sound
            << ExpectedFindings { problem(-1, Field::Description) };
        QTest::newRow("title and description the writer leaves out")
            << soundChannel() << postWith([&](BlogPost &p) {
                   p.title = unwritable;
                   // The U+FFFE lands right after the lone high surrogate. As it is no low
                   // surrogate, the two do not pair up and the text stays blank.
                   p.description = unwritable + QChar(0xFFFE);
               })
            << ExpectedFindings { problem(1, Field::Title) };
        // The emoji is stored as two surrogates, D83D and DE00. Dropping surrogates one by one
        // would leave this title empty, and with the description gone too the post would be
        // wrongly reported.
        QTest::newRow("a title of one surrogate pair is a title")
            << soundChannel() << postWith([](BlogPost &p) {
                   p.title = QStringLiteral("😀");
                   p.description.clear();
               })
            << ExpectedFindings {};
        QTest::newRow("a title alone is enough")
            << soundChannel() << postWith([](BlogPost &p) { p.description.clear(); }) << ExpectedFindings {};
        QTest::newRow("a description alone is enough")
            << soundChannel() << postWith([](BlogPost &p) { p.title.clear(); }) << ExpectedFindings {};
        QTest::newRow("title with markup")
            << soundChannel() << postWith([](BlogPost &p) { p.title = QStringLiteral("A <em>big</em> day"); })
            << ExpectedFindings { problem(1, Field::Title) };
        QTest::newRow("channel title with markup")
            << channelWith([](RSSSettings &c) { c.title = QStringLiteral("My <b>Blog</b>"); }) << sound
            << ExpectedFindings { problem(-1, Field::Title) };
        // Markup is a fault in the channel's description although a post's description may hold
        // it, as the sound posts do.
        QTest::newRow("channel description with markup")
            << channelWith([](RSSSettings &c) { c.description = QStringLiteral("<p>Short notes</p>"); })
            << sound << ExpectedFindings { problem(-1, Field::Description) };
        // What text decoded in the wrong encoding leaves: a Windows quote read as Latin-1, U+FFFD.
        QTest::newRow("C1 control in a title")
            << soundChannel() << postWith([](BlogPost &p) { p.title = QStringLiteral("It\u0092s here"); })
            << ExpectedFindings { problem(1, Field::Title) };
        QTest::newRow("replacement character in a description")
            << soundChannel() << postWith([](BlogPost &p) { p.description = QStringLiteral("Caf\uFFFD"); })
            << ExpectedFindings { problem(1, Field::Description) };
        // U+0085 lies in the C1 range, U+0080 to U+009F. It is appended to a sound text, so a
        // single such character at the very end must be enough.
        QTest::newRow("C1 control in the channel description")
            << channelWith([](RSSSettings &c) { c.description += QChar(0x85); }) << sound
            << ExpectedFindings { problem(-1, Field::Description) };
        // UTF-8 read as Latin-1 and stored so: "é" as "Ã©", a no-break space as "Â" and one.
        QTest::newRow("UTF-8 read as Latin-1 in a title")
            << soundChannel() << postWith([](BlogPost &p) { p.title = QStringLiteral("CafÃ© au lait"); })
            << ExpectedFindings { problem(1, Field::Title) };
        // Â is U+00C2, and with the no-break space after it gives the bytes C2 A0, which are the
        // UTF-8 form of one no-break space. The tags around the text must not hide the pair.
        QTest::newRow("UTF-8 read as Latin-1 in a description")
            << soundChannel()
            << postWith([](BlogPost &p) { p.description = QStringLiteral("<p>100Â\u00A0km</p>"); })
            << ExpectedFindings { problem(1, Field::Description) };
        // Ã and ¤ are the bytes C3 A4, the UTF-8 form of ä, so the word meant is Nähe.
        QTest::newRow("UTF-8 read as Latin-1 in the channel title")
            << channelWith([](RSSSettings &c) { c.title = QStringLiteral("In der NÃ¤he"); }) << sound
            << ExpectedFindings { problem(-1, Field::Title) };
        QTest::newRow("UTF-8 read as Latin-1 in the channel description")
            << channelWith([](RSSSettings &c) { c.description = QStringLiteral("Ã¼ber alles"); }) << sound
            << ExpectedFindings { problem(-1, Field::Description) };
        // Latin-1 that merely holds such a pair: "Ã" before a letter, or bytes that are no UTF-8.
        QTest::newRow("Portuguese capitals") << soundChannel() << postWith([](BlogPost &p) {
            // A UTF-8 sequence that begins with C3 needs a second byte from 80 to BF. Here Ã is
            // followed by O, which is 4F, or by the end of the text, so this is real Portuguese.
            p.title = QStringLiteral("SÃO PAULO, MANHÃ");
            p.description = QStringLiteral("AÇÃO");
        }) << ExpectedFindings {};
        // The first two characters would decode to é, but the last é is the single byte E9, which
        // opens a three-byte sequence that never comes. The text as a whole is therefore no UTF-8
        // and is left alone.
        QTest::newRow("a pair whose Latin-1 bytes are no UTF-8")
            << soundChannel() << postWith([](BlogPost &p) { p.title = QStringLiteral("Ã© or é"); })
            << ExpectedFindings {};
        // The dash and the cup have no Latin-1 byte, so this run cannot be UTF-8 read as Latin-1.
        // The result would differ if a line break or an ampersand parted them from the pair; see
        // garbledTextIsFoundInEveryRun().
        QTest::newRow("a pair in text beyond Latin-1")
            << soundChannel() << postWith([](BlogPost &p) { p.title = QStringLiteral("Ã© – ☕"); })
            << ExpectedFindings {};
        // C0 controls other than tab, line feed and carriage return: XML cannot hold them.
        QTest::newRow("C0 control in a title")
            << soundChannel() << postWith([](BlogPost &p) { p.title = QStringLiteral("Bell\x07"); })
            << ExpectedFindings { problem(1, Field::Title) };
        // A terminal colour code. The character at fault is the escape, U+001B; the bracket and
        // letters after it are ordinary text.
        QTest::newRow("C0 control in the channel title")
            << channelWith([](RSSSettings &c) { c.title = QStringLiteral("\x1B[1mNotes"); }) << sound
            << ExpectedFindings { problem(-1, Field::Title) };
        QTest::newRow("NUL in a description") << soundChannel() << postWith([](BlogPost &p) {
            // Joined from pieces so that the NUL sits in the middle of a string of length 3. A
            // check that stopped at the first NUL would see only the letter a.
            p.description = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        }) << ExpectedFindings { problem(1, Field::Description) };
        // Deep in long texts, where the check reads many characters at a time.
        const QString longText = QString(70, u'a') + QStringLiteral(" é \r\n\t ") + QString(70, u'b');
        QTest::newRow("long texts are fine")
            << channelWith([&](RSSSettings &c) { c.description = longText; })
            << postWith([&](BlogPost &p) { p.title = p.description = longText; }) << ExpectedFindings {};
        // The values are the ends of the forbidden ranges: U+0001 and U+001F for C0 without NUL,
        // U+0080 and U+009F for C1, then U+FFFD. A bound that is off by one fails here.
        for (const char16_t garbled : { u'\x01', u'\x1F', u'\x80', u'\x9F', u'\uFFFD' }) {
            QTest::addRow("U+%04X deep in a long description", unsigned(garbled))
                << soundChannel()
                << postWith([&](BlogPost &p) { p.description = longText + QChar(garbled) + longText; })
                << ExpectedFindings { problem(1, Field::Description) };
        }
        QTest::newRow("UTF-8 read as Latin-1 deep in a long title")
            << soundChannel() << postWith([&](BlogPost &p) {
                   // The pair stands at index 70 and 71, straight before a line feed. It has to be
                   // found although the run ends right behind it.
                   p.title = QString(70, u'a') + QStringLiteral("Ã¼\n") + QString(70, u'b');
               })
            << ExpectedFindings { problem(1, Field::Title) };
        QTest::newRow("tab, line feed and carriage return are fine")
            << channelWith([](RSSSettings &c) { c.description = QStringLiteral("a\tb\r\nc"); })
            << postWith([](BlogPost &p) { p.description = QStringLiteral("<p>a</p>\r\n\t<p>b</p>\n"); })
            << ExpectedFindings {};
        // Holds neighbours of what is forbidden: U+00A0 comes directly after the C1 range and ÿ is
        // the last Latin-1 character. The emoji and the curly quote lie beyond Latin-1.
        QTest::newRow("accents and emoji are fine") << soundChannel() << postWith([](BlogPost &p) {
            p.title = QStringLiteral("Café ÿ \u00A0 😀 \u2019");
        }) << ExpectedFindings {};
        // A less-than sign followed by a space opens no tag, so comparisons in a title must pass,
        // along with a bare ampersand.
        QTest::newRow("title with a less-than sign is no markup")
            << soundChannel() << postWith([](BlogPost &p) { p.title = QStringLiteral("1 < 2 & 3 > 2"); })
            << ExpectedFindings {};

        // Dates.
        QTest::newRow("date before 1990")
            << soundChannel() << postWith([](BlogPost &p) { p.date = -347155201.0; })
            << ExpectedFindings { problem(1, Field::Date) };
        // The lower bound is inclusive. From 1990 to 2001 there are 4018 days, and 4018 × 86400 =
        // 347155200, negative as it lies before the epoch. One second earlier, in the row above,
        // is a fault.
        QTest::newRow("date at 1990")
            << soundChannel() << postWith([](BlogPost &p) { p.date = -347155200.0; }) << ExpectedFindings {};
        QTest::newRow("date more than a day ahead")
            << soundChannel() << postWith([](BlogPost &p) { p.date = kNow + kDay + 1; })
            << ExpectedFindings { problem(1, Field::Date) };
        // Exactly 86400 seconds ahead is still accepted, and one second more is not. The day's
        // grace leaves room for a clock or time zone that is a little off.
        QTest::newRow("date a day ahead")
            << soundChannel() << postWith([](BlogPost &p) { p.date = kNow + kDay; }) << ExpectedFindings {};
        // Needs a test of its own in the check: every comparison with NaN is false, so asking
        // whether the date is too small or too large would let it pass.
        QTest::newRow("date not a number")
            << soundChannel() << postWith([](BlogPost &p) { p.date = std::nan(""); })
            << ExpectedFindings { problem(1, Field::Date) };

        // What readers drop or break in descriptions.
        const auto described = [&](const char *html) {
            // Puts the HTML into the second post and leaves its title sound, so a finding in these
            // rows comes from the description alone.
            return postWith([html](BlogPost &p) { p.description = QString::fromUtf8(html); });
        };
        QTest::newRow("script") << soundChannel() << described("<p>Hi</p><SCRIPT>alert(1)</SCRIPT>")
                                << ExpectedFindings { problem(1, Field::Description) };
        QTest::newRow("style sheet") << soundChannel() << described("<style>p{color:red}</style><p>Text</p>")
                                     << ExpectedFindings { problem(1, Field::Description) };
        // Only a style element is refused outright. A style attribute is judged by its contents,
        // as the rows on styles further down show.
        QTest::newRow("style attribute is fine")
            << soundChannel() << described("<p style=\"color:red\">Text</p>") << ExpectedFindings {};
        QTest::newRow("iframe") << soundChannel()
                                << described("<iframe src=\"https://video.example/1\"></iframe>")
                                << ExpectedFindings { problem(1, Field::Description) };
        QTest::newRow("object") << soundChannel()
                                << described("<object data=\"https://x.example/a.swf\"></object>")
                                << ExpectedFindings { problem(1, Field::Description) };
        QTest::newRow("embed") << soundChannel() << described("<embed src=\"https://x.example/a.swf\">")
                               << ExpectedFindings { problem(1, Field::Description) };
        // The name is in mixed case because HTML attribute names ignore case. The image address is
        // a full one, so the handler is the only fault.
        QTest::newRow("event handler")
            << soundChannel() << described("<img src=\"https://x.example/a.png\" onError=\"x()\">")
            << ExpectedFindings { problem(1, Field::Description) };
        QTest::newRow("relative href after text")
            << soundChannel()
            << described("The first tulips are out. <a href=\"/photos/tulips\">More photos</a>")
            << ExpectedFindings { problem(1, Field::Description) };
        QTest::newRow("relative href") << soundChannel() << described("<a href=\"/about\">about</a>")
                                       << ExpectedFindings { problem(1, Field::Description) };
        QTest::newRow("relative src, unquoted") << soundChannel() << described("<img src=images/a.png>")
                                                << ExpectedFindings { problem(1, Field::Description) };
        // An address that starts with two slashes takes its scheme from the page around it. A feed
        // has no such page, so it counts as relative.
        QTest::newRow("protocol-relative src")
            << soundChannel() << described("<img src='//cdn.example/a.png'>")
            << ExpectedFindings { problem(1, Field::Description) };
        // Covers two ways to misjudge a good link: a scheme in capitals, and a value without
        // quotes that ends in a slash just before the tag closes.
        QTest::newRow("full and mail links are fine")
            << soundChannel()
            << described("<a href=\"mailto:me@blog.example\">me</a> <A HREF=HTTPS://x.example/>x</A>")
            << ExpectedFindings {};
        // The escaped brackets are text, and so are the words that look like attributes. A plain
        // search for onclick= or src= would report both.
        QTest::newRow("tag names in text are no tags")
            << soundChannel()
            << described("Use &lt;script&gt; with care; onclick=\"x\" and src=/a outside tags")
            << ExpectedFindings {};
        // Four kinds of fault give four findings: the script, the embed, the event handler and the
        // relative address. As a row holds no wording, they all look alike here; only their number
        // is tested.
        QTest::newRow("every fault at once: one finding each")
            << soundChannel() << described("<script></script><embed><b onclick=x>b</b><a href=x>a</a>")
            << ExpectedFindings { problem(1, Field::Description), problem(1, Field::Description),
                   problem(1, Field::Description), problem(1, Field::Description) };
        // HTML readers keep as it is, as the validator's HTML check passes it.
        QTest::newRow("sound HTML") << soundChannel()
                                    << described("<p><a href=\"https://x.example/\">a</a> <img "
                                                 "src=\"https://x.example/i.png\" alt=\"i\"> <em "
                                                 "style=\"color: red\">x</em></p>")
                                    << ExpectedFindings {};
        QTest::newRow("a table") << soundChannel()
                                 << described("<table><tr><td>1</td><td>2</td></tr></table>")
                                 << ExpectedFindings {};
        // The names must be compared without regard to case, and xml:lang must be known despite
        // its colon. The break tag that closes itself must not confuse the reading of the next
        // tag.
        QTest::newRow("kept names in any letter case")
            << soundChannel()
            << described("<IMG SRC=\"https://x.example/i.png\" Alt=i WIDTH=10 class=\"c\"><br/><P "
                         "xml:lang=\"de\" DIR=ltr>x</P>")
            << ExpectedFindings {};
        // Runs through the value forms that are accepted: bare 0, keywords, lengths with one
        // decimal, short hex colours, rgb(), quoted font names and !important. The last style ends
        // in a semicolon with nothing after it, which passes, while a space after it does not, as
        // a row of descriptionFaultsAreNamed_data() shows.
        QTest::newRow("plain styles")
            << soundChannel()
            << described("<p style=\"margin: 0 auto; padding: 10px 1.5em; border: 1px solid #CCC; "
                         "background-color: rgb(255, 0, 0); font-family: 'Helvetica Neue', Arial; COLOR: red "
                         "!important\">x</p><p style='border-top-color:blue;'>y</p>")
            << ExpectedFindings {};
        // The references stand for quotation marks and have to be decoded before the style is
        // judged. Read raw, their own semicolons would cut the declaration into pieces.
        QTest::newRow("a style with quotes written as references")
            << soundChannel()
            << described("<span style=\"font-family: &quot;Times New Roman&quot;, serif\">x</span>")
            << ExpectedFindings {};
        QTest::newRow("comments are not looked into")
            << soundChannel() << described("<!-- <custom-box data-x=\"1\"> &#150; -- ><p>x</p>")
            << ExpectedFindings {};
        // The one finding is for the script itself. The comparison a<b inside it must not be taken
        // for the start of a tag, nor the tag in its string for a custom element.
        QTest::newRow("a script's content is not looked into")
            << soundChannel() << described("<script>if (a<b) x = '<custom-box data-x=\"1\">&#150;';</script>")
            << ExpectedFindings { problem(1, Field::Description) };
        // The validator's check of addresses reads the raw text, comments and scripts too.
        QTest::newRow("a relative link in a comment")
            << soundChannel() << described("<!-- <a href=\"/old\">old</a> --><p>x</p>")
            << ExpectedFindings { problem(1, Field::Description) };
        // Two findings: one for the script and one for the relative image address, which is read
        // from the raw text even inside a script.
        QTest::newRow("a relative image in a script")
            << soundChannel() << described("<script>x = '<img src=\"a.png\">';</script>")
            << ExpectedFindings { problem(1, Field::Description), problem(1, Field::Description) };
        // The numbers frame the refused range, 128 to 159: 127 lies just below it and 160 just
        // above. The dash is written by its real number, 8211 or hex 2013, and not by its Windows
        // byte 150.
        QTest::newRow("references to other characters")
            << soundChannel() << described("a&ndash;b &#8211; &#x2013; &#127; &#160;") << ExpectedFindings {};
        QTest::newRow("a tag never closed is no tag")
            << soundChannel() << described("a <custom-box") << ExpectedFindings {};
        // Within an open embed or object the validator names no element readers remove.
        QTest::newRow("inside an object")
            << soundChannel()
            << described("<object data=\"https://x.example/a\"><param name=\"a\" value=\"b\"></object>")
            << ExpectedFindings { problem(1, Field::Description) };
        // The closing div ends the open embed too, so the meta element after it is outside again
        // and gets a finding of its own.
        QTest::newRow("after an embed closed with its parent")
            << soundChannel() << described("<div><embed src=\"https://x.example/a\"></div><meta name=\"x\">")
            << ExpectedFindings { problem(1, Field::Description), problem(1, Field::Description) };
        QTest::newRow("after an embed closing itself")
            << soundChannel() << described("<embed src=\"https://x.example/a\" /><meta name=\"x\">")
            << ExpectedFindings { problem(1, Field::Description), problem(1, Field::Description) };
        // Without quotes the slash belongs to the address, so the tag does not close itself. The
        // meta element then counts as inside the embed and is not named, which leaves one finding
        // where the row above has two.
        QTest::newRow("an embed whose bare value ends in a slash stays open")
            << soundChannel() << described("<embed src=https://x.example/a/><meta name=\"x\">")
            << ExpectedFindings { problem(1, Field::Description) };
        // Five kinds of fault, each present twice: a removed element, an unknown tag, a removed
        // attribute, a refused style and a reference to a control character. A second case of the
        // same kind must not add a finding.
        QTest::newRow("every other fault, twice: one finding each")
            << soundChannel()
            << described("<meta name=a><link rel=b><custom-box></custom-box><x-y/><p data-a=\"1\" role=\"x\">"
                         "<p style=\"position: fixed\"><p style=\"z-index: 1\">&#150; &#151;")
            << ExpectedFindings { problem(1, Field::Description), problem(1, Field::Description),
                   problem(1, Field::Description), problem(1, Field::Description),
                   problem(1, Field::Description) };

        // The channel's advice comes after the post's problem, so severity decides the order
        // before the place of the fault does.
        QTest::newRow("problems first, then advice")
            << channelWith([](RSSSettings &c) { c.feedURL.clear(); })
            << postWith([](BlogPost &p) { p.permalink = QStringLiteral("posts/2"); })
            << ExpectedFindings { problem(1, Field::Permalink), { Severity::Advice, -1, Field::FeedURL } };
    }

    // Pins the exact wording, which findings() leaves open. The escape is the character's UTF-8
    // bytes: ü is C3 BC, hence %C3%BC.
    void unencodedCharacterIsNamedWithItsEscape_data()
    {
        QTest::addColumn<QString>("permalink");
        QTest::addColumn<QString>("message");
        QTest::newRow("umlaut") << QStringLiteral("https://blog.example/über")
                                << QStringLiteral(
                                       "The address contains “ü”, which a link cannot hold as it is. "
                                       "Write it as %C3%BC.");
        // One character in two UTF-16 units and four UTF-8 bytes. It must be named and escaped
        // whole, since half a surrogate pair has no UTF-8 form.
        QTest::newRow("emoji") << QStringLiteral("https://blog.example/😀")
                               << QStringLiteral(
                                      "The address contains “😀”, which a link cannot hold as it is. "
                                      "Write it as %F0%9F%98%80.");
    }

    void unencodedCharacterIsNamedWithItsEscape()
    {
        QFETCH(QString, permalink);
        QFETCH(QString, message);
        BlogPost post = soundPost(1);
        post.permalink = permalink;
        // The empty set holds the permalinks of the other posts; with none given, no duplicate can
        // be reported and the character is the only fault.
        const QList<FeedFinding> found = checkPost(post, {}, kNow);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().message, message);
    }

    // A link of nothing the writer keeps is missing, not malformed: the finding says so.
    void linkTheWriterLeavesOutIsMissing_data()
    {
        // Says which of the two links the test spoils: the post's permalink when true, the
        // channel's link when false.
        QTest::addColumn<bool>("permalink");
        QTest::addColumn<QString>("message");
        QTest::newRow("blog link") << false
                                   << QStringLiteral("The blog has no link. Enter the address of its home "
                                                     "page in the feed settings.");
        QTest::newRow("permalink") << true
                                   << QStringLiteral("The post has no permalink. Enter the full address "
                                                     "where it can be read.");
    }

    void linkTheWriterLeavesOutIsMissing()
    {
        QFETCH(bool, permalink);
        QFETCH(QString, message);
        // A control character, a lone surrogate and a noncharacter, one of each kind that is left
        // out. The string is not empty, so a plain test for emptiness would call it malformed and
        // give the wrong message.
        QString unwritable = QStringLiteral("\x01");
        unwritable += QChar(0xDC00); // lone low surrogate
        unwritable += QChar(0xFFFE);
        // Channel and post both start out sound, so the one link replaced below accounts for the
        // single finding.
        RSSSettings channel = soundChannel();
        QList<BlogPost> posts { soundPost(1) };
        (permalink ? posts[0].permalink : channel.link) = unwritable;
        const QList<FeedFinding> found = checkFeed(channel, posts, kNow);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().message, message);
    }

    // A description fault names the first offender, as the validator's warning does, in lower case.
    void descriptionFaultsAreNamed_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("message");

        // Builds the whole expected sentence, so a change of wording in the check has to be made
        // here as well.
        const auto removed = [](const char *element) {
            return QStringLiteral(
                "The description contains the element “%1”, which readers remove. Take it out.")
                .arg(QLatin1String(element));
        };
        QTest::newRow("meta") << QStringLiteral("<meta name=\"x\" content=\"y\"><p>Text</p>")
                              << removed("meta");
        QTest::newRow("link in capitals")
            << QStringLiteral("<LINK rel=stylesheet href=\"https://x.example/s.css\">") << removed("link");
        // Base and title are both removed by readers, but only the one that comes first in the
        // text is named.
        QTest::newRow("the first of two")
            << QStringLiteral("<base href=\"https://x.example/\"><title>t</title>") << removed("base");
        QTest::newRow("one closing itself") << QStringLiteral("<br><frame/>") << removed("frame");

        const auto unknown = [](const char *tag) {
            return QStringLiteral("The description contains the tag “%1”, which is not HTML: readers drop it "
                                  "or show it as text. Take it out.")
                .arg(QLatin1String(tag));
        };
        QTest::newRow("custom element")
            << QStringLiteral("<custom-box>x</custom-box>") << unknown("custom-box");
        // The colon is part of the name, and the capitals of the source come out as o:p.
        QTest::newRow("a word processor's tag") << QStringLiteral("<p>a<O:P></O:P></p>") << unknown("o:p");

        const auto attribute = [](const char *element, const char *name) {
            return QStringLiteral("The description gives the element “%1” the attribute “%2”, which readers "
                                  "remove. Take it out.")
                .arg(QLatin1String(element), QLatin1String(name));
        };
        QTest::newRow("data attribute")
            << QStringLiteral("<p data-id=\"1\">x</p>") << attribute("p", "data-id");
        QTest::newRow("aria attribute in capitals")
            << QStringLiteral("<IMG SRC=\"https://x.example/i.png\" ARIA-LABEL=\"i\">")
            << attribute("img", "aria-label");
        // Class is kept, so role is the first attribute at fault. The itemprop after it and the
        // slot on the inner element go unmentioned.
        QTest::newRow("role, then another") << QStringLiteral("<div class=c role=\"note\" itemprop=x><span "
                                                              "slot=a>x</span></div>")
                                            << attribute("div", "role");

        // The argument is the part of the style to be quoted: a property, a single value, or the
        // style as a whole.
        const auto style = [](const QString &named) {
            return QStringLiteral("A style attribute in the description contains “%1”, which readers remove "
                                  "as unsafe. Take it out.")
                .arg(named);
        };
        QTest::newRow("a property off the list")
            << QStringLiteral("<p style=\"color: red; Position: absolute\">x</p>") << style(u"position"_qs);
        // The 0 before it is fine and goes unnamed. The row of plain styles accepts 1.5em, so the
        // decimal point is not what makes 12.5px fail.
        QTest::newRow("a margin of too many digits")
            << QStringLiteral("<p style=\"margin: 0 12.5px\">x</p>") << style(u"12.5px"_qs);
        QTest::newRow("a border value off the keywords")
            << QStringLiteral("<td style=\"border: 1px INHERIT\">x</td>") << style(u"inherit"_qs);
        // Names the first offender in reading order, whether property or value: 4px passes, then
        // 1000px fails before z-index is reached.
        QTest::newRow("the first of a property and a value")
            << QStringLiteral("<p style=\"padding: 4px 1000px; cursor: x; float: left; z-index: 2\">x</p>")
            << style(u"1000px"_qs);
        // From here on the message quotes the entire style, not one property or value, because its
        // form as a whole is refused.
        const QString background = QStringLiteral("background: url(https://x.example/a.png)");
        QTest::newRow("an address") << QStringLiteral("<div style=\"%1\">x</div>").arg(background)
                                    << style(background);
        QTest::newRow("a negative length")
            << QStringLiteral("<p style='margin-left: -5px'>x</p>") << style(u"margin-left: -5px"_qs);
        QTest::newRow("hyphens joining single letters")
            << QStringLiteral("<p style='font-family: a-b-c'>x</p>") << style(u"font-family: a-b-c"_qs);
        // The trailing space is the whole fault, and the expected message keeps it inside the
        // quotation marks.
        QTest::newRow("space after the last semicolon")
            << QStringLiteral("<p style=\"color: red; \">x</p>") << style(u"color: red; "_qs);
        QTest::newRow("no colon") << QStringLiteral("<p style=\"color red\">x</p>") << style(u"color red"_qs);

        // The reference is quoted just as it was written, so the writer can search the source for
        // it.
        const auto garbled = [](const char *reference) {
            return QStringLiteral("The description contains “%1”, which stands for a control character or "
                                  "“�”, as text read in the wrong encoding leaves. Write the character meant "
                                  "instead.")
                .arg(QLatin1String(reference));
        };
        QTest::newRow("a Windows dash read as Latin-1")
            << QStringLiteral("<p>2010&#150;2020</p>") << garbled("&#150;");
        // Unlike tag and attribute names, the reference keeps its capitals in the message. Only
        // the first of the two is named.
        QTest::newRow("hex, in capitals") << QStringLiteral("a&#X9D;b &#x80;") << garbled("&#X9D;");
        // 65533 is U+FFFD in decimal. Without a semicolon the reference ends at the first
        // character that is no digit, here a space.
        QTest::newRow("the replacement character, no semicolon")
            << QStringLiteral("Caf&#65533 au lait") << garbled("&#65533");
        QTest::newRow("before a tag") << QStringLiteral("<p>a&#x96</p>") << garbled("&#x96");

        QTest::newRow("style sheet") << QStringLiteral("<style>p { color: red }</style><p>Text</p>")
                                     << QStringLiteral(
                                            "The description contains a style sheet, which readers "
                                            "remove: they show posts in their own styles. Take it out.");
    }

    // Compares complete findings, wording included. The list holds a single entry, so the row also
    // fails when its HTML draws a second finding.
    void descriptionFaultsAreNamed()
    {
        QFETCH(QString, html);
        QFETCH(QString, message);
        BlogPost post = soundPost(1);
        post.description = html;
        const QList<FeedFinding> expected { { Severity::Problem, post.id, Field::Description, message } };
        QCOMPARE(checkPost(post, {}, kNow), expected);
    }

    // The validator looks for UTF-8 read as Latin-1 in each run of character data its XML parser
    // hands over, and the parser ends a run at every character reference and line break: text
    // garbled in one run is flagged even when another run of the same text holds characters
    // beyond Latin-1.
    void garbledTextIsFoundInEveryRun_data()
    {
        QTest::addColumn<BlogPost>("post");
        QTest::addColumn<Field>("field");

        // The first paragraph decodes from C3 A9 to é, while the euro sign lies beyond Latin-1.
        // The line break between the paragraphs parts them, so the euro sign must not clear the
        // first run.
        BlogPost described = soundPost(1);
        described.description = QStringLiteral("<p>Caf\u00C3\u00A9 au lait</p>\n<p>Price: 3 \u20AC</p>");
        QTest::newRow("description, euro sign in another paragraph") << described << Field::Description;

        BlogPost quoted = soundPost(1);
        quoted.description = QStringLiteral("Caf\u00C3\u00A9\nIt\u2019s open");
        QTest::newRow("description, curly quote on the next line") << quoted << Field::Description;

        // The ampersand is written to the feed as a reference, and that is what ends the run here.
        // The first run holds only the garbled Café, the second a correct è and the dash.
        BlogPost titled = soundPost(1);
        titled.title = QStringLiteral("Caf\u00C3\u00A9 & Cr\u00E8me \u2013 2024");
        QTest::newRow("title, en dash after an ampersand") << titled << Field::Title;
    }

    // Asks only that some Problem is reported for the field, and lets other findings stand beside
    // it. On failure it prints what was found for that field, or "(nothing)".
    void garbledTextIsFoundInEveryRun()
    {
        QFETCH(BlogPost, post);
        QFETCH(Field, field);
        const QList<FeedFinding> found = checkPost(post, {}, kNow);
        QVERIFY2(
            std::any_of(found.cbegin(), found.cend(),
                [&](const FeedFinding &f) { return f.severity == Severity::Problem && f.field == field; }),
            qPrintable(findingsByField(found).value(field, QStringLiteral("(nothing)"))));
    }

    // Turns found and wanted findings into lines of three numbers, severity, post and field, and
    // compares the two lists. A failure then shows the first line that differs, which a bare
    // comparison of structs would not.
    void findings()
    {
        QFETCH(RSSSettings, channel);
        QFETCH(QList<BlogPost>, posts);
        QFETCH(ExpectedFindings, expected);

        const QList<FeedFinding> found = checkFeed(channel, posts, kNow);
        QStringList described;
        for (const FeedFinding &finding : found) {
            // Finds the post's place by its id. An id that is not in the list gives posts.size(),
            // which the check below catches; a channel finding has a null id and is written as -1
            // instead.
            const qsizetype post = std::find_if(posts.cbegin(), posts.cend(), [&](const BlogPost &p) {
                return p.id == finding.post;
            }) - posts.cbegin();
            described << QStringLiteral("%1 %2 %3")
                             .arg(int(finding.severity))
                             .arg(finding.post.isNull() ? -1 : int(post))
                             .arg(int(finding.field));
            // The wording is free in this test, but every message must be a sentence that ends in
            // a full stop.
            QVERIFY2(finding.message.endsWith(u'.'), qPrintable(finding.message));
            QVERIFY(finding.post.isNull() || post < posts.size());
        }
        QStringList wanted;
        for (const Expected &e : expected)
            wanted << QStringLiteral("%1 %2 %3").arg(int(e.severity)).arg(e.post).arg(int(e.field));
        // The order counts too, so this also holds the check to a fixed sequence of findings.
        QCOMPARE(described, wanted);

        // The editor's check of one post finds for it what the whole check does.
        for (qsizetype i = 0; i < posts.size(); ++i) {
            // Must leave out the post's own permalink, or each post would look like a duplicate of
            // itself. The test is by index and not by address, so a permalink that two posts
            // really share stays in the set.
            QSet<QString> others;
            for (qsizetype j = 0; j < posts.size(); ++j) {
                if (j != i)
                    others.insert(posts[j].permalink);
            }
            QList<FeedFinding> own;
            // Channel findings drop out because their null id matches no post. What remains keeps
            // its order, and checkPost() has to return the same list, wording included.
            std::copy_if(found.cbegin(), found.cend(), std::back_inserter(own),
                [&](const FeedFinding &f) { return f.post == posts[i].id; });
            QCOMPARE(checkPost(posts[i], others, kNow), own);
        }
    }
};

// Starts the tests with a QCoreApplication, so they need no display. The moc file included below
// has to follow the class, as it holds the meta-object code for a class declared in a source file.
QTEST_GUILESS_MAIN(FeedCheckTest)
#include "tst_feedcheck.moc"
