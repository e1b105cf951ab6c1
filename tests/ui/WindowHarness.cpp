#include "WindowHarness.h"

#include "model/BlogViewModel.h"
#include "records/BlogJson.h"
#include "ui/PostEditor.h"

#include <QQuickStyle>
#include <QTest>
#include <QUuid>

WindowHarness::WindowHarness(const QList<BlogPost> &posts)
    : m_home(std::make_unique<TemporaryHome>())
{
    if (!posts.isEmpty())
        writeFile(m_home->documentsFile(BlogViewModel::kPostsFileName), encodePosts(posts).value());
    load();
}

WindowHarness::WindowHarness(std::unique_ptr<TemporaryHome> home)
    : m_home(std::move(home))
{
    load();
}

WindowHarness::~WindowHarness()
{
    m_engine.reset();
}

void WindowHarness::load()
{
    // The style can be chosen only once per process, before the first QML is loaded.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        return true;
    }();
    Q_UNUSED(styled);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral(":/"));
    m_engine->load(QUrl(QStringLiteral("qrc:/Tolvo/ui/TolvoWindow.qml")));
    if (m_engine->rootObjects().isEmpty())
        return;
    auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    if (!window || !QTest::qWaitForWindowExposed(window))
        return;
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        return;
    m_window = window;
}

QObject *WindowHarness::find(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    if (m_window->objectName() == objectName)
        return m_window;
    // Popups hang off the objects that declare them; their items live under the window's overlay.
    if (QObject *found = m_window->findChild<QObject *>(objectName))
        return found;
    return m_window->contentItem()->findChild<QObject *>(objectName);
}

QQuickItem *WindowHarness::item(const QString &objectName) const
{
    return qobject_cast<QQuickItem *>(find(objectName));
}

QObject *WindowHarness::contentView() const
{
    return find(QStringLiteral("contentView"));
}

BlogViewModel *WindowHarness::viewModel() const
{
    QObject *view = contentView();
    return view ? view->property("viewModel").value<BlogViewModel *>() : nullptr;
}

PostEditor *WindowHarness::editor() const
{
    return qobject_cast<PostEditor *>(find(QStringLiteral("postEditor")));
}

QObject *WindowHarness::editorView() const
{
    return find(QStringLiteral("postEditorView"));
}

bool WindowHarness::editorOpen() const
{
    QObject *view = editorView();
    return view && view->property("opened").toBool();
}

bool WindowHarness::editorVisible() const
{
    QObject *view = editorView();
    return view && view->property("visible").toBool();
}

bool WindowHarness::waitForEditor(bool open) const
{
    // The sheet is built the first time it opens; until then it is closed.
    return QTest::qWaitFor([&] { return open ? editorOpen() : !editorVisible(); });
}

QList<QQuickItem *> WindowHarness::cards() const
{
    auto *list = item(QStringLiteral("postListView"));
    if (!list)
        return {};
    QList<QQuickItem *> found;
    const auto *contentItem = list->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *child : contentItem->childItems()) {
        if (child->property("postId").isValid() && child->isVisible())
            found.append(child);
    }
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return found;
}

QByteArray WindowHarness::postsFile() const
{
    // Saves are written on the writer's thread: what the file holds once they are done.
    if (!viewModel()->waitForSaves())
        return {};
    return readFile(m_home->documentsFile(BlogViewModel::kPostsFileName));
}

QList<QQuickItem *> descendants(QQuickItem *root)
{
    QList<QQuickItem *> found;
    for (QQuickItem *child : root->childItems()) {
        found.append(child);
        found.append(descendants(child));
    }
    return found;
}

BlogPost samplePost(int seed, const QString &content)
{
    BlogPost post;
    post.id = QUuid::createUuid();
    post.title = QStringLiteral("Post %1").arg(seed);
    post.content = content;
    post.date = 726000000.123456789 + seed * 86400.0;
    post.description = QStringLiteral("The text of post %1,\nover two lines.").arg(seed);
    post.permalink = QStringLiteral("https://example.com/posts/%1").arg(seed);
    return post;
}

QList<BlogPost> decodePostsFile(const QByteArray &bytes)
{
    return decodePosts(bytes).value_or(QList<BlogPost>());
}

QList<QQuickItem *> openPopups(QQuickWindow *window)
{
    QList<QQuickItem *> found;
    for (QQuickItem *layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *item : layer->childItems()) {
            if (item->inherits("QQuickPopupItem") && item->isVisible() && item->opacity() > 0)
                found.append(item);
        }
    }
    return found;
}
