import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Layouts
import Tolvo

// The main window's content: the header with its actions, then the posts or the empty state.
// A Control, so that its own colours come from the style's palette, light or dark.
Control {
    id: contentView

    // The window's one model, made once with the view and handed to every card and sheet.
    readonly property BlogViewModel viewModel: BlogViewModel {}
    property bool showingEditor: false
    readonly property bool showingSettings: settingsLoader.item ? settingsLoader.item.draft.showing : false
    readonly property bool showingExportPrompt: exportLoader.item ? exportLoader.item.prompt.showing : false
    readonly property string exportPath: exportLoader.item ? exportLoader.item.prompt.path : ""
    readonly property string exportError: exportLoader.item ? exportLoader.item.prompt.error : ""
    // The post the editor edits; null when it writes a new one or is closed.
    readonly property var editingPost: postEditor.editingPost
    // A sheet, the file chooser or one of publishing's questions has the window.
    readonly property bool sheetShown: showingEditor || showingSettings || showingExportPrompt
                                       || (importLoader.item !== null && importLoader.item.showing)
                                       || (publishLoader.item !== null
                                           && (publishLoader.item.hostKeyDialog.visible
                                               || publishLoader.item.passwordDialog.visible))

    readonly property int defaultPadding: 12
    readonly property int animationDuration: 300

    function openNewPostEditor() {
        postEditor.beginNewPost()
        showingEditor = true
    }

    function openExportPrompt() {
        built(exportLoader, "ExportPromptView.qml", { viewModel: viewModel }).present()
    }

    function importChooser() {
        return built(importLoader, "FeedImportChooser.qml", { viewModel: viewModel })
    }

    function openImportChooser() {
        importChooser().open()
    }

    function openSettings() {
        built(settingsLoader, "BlogSettingsView.qml", { viewModel: viewModel }).present()
    }

    // The sheets and the file chooser are built the first time they are asked for, and then stay,
    // keeping what they hold (the export path last typed, the folder last browsed). They are named by
    // file rather than by type, so that neither they nor the controls they use load at start-up.
    function built(loader, file, properties) {
        if (!loader.item)
            loader.setSource(file, properties)
        return loader.item
    }

    // A bar or banner hid under its own pressed button: the keyboard goes back to the posts, or to
    // New Post when there are none.
    function handKeyboardBack() {
        if (postListView.count > 0)
            postListView.forceActiveFocus(Qt.TabFocusReason)
        else
            newPostButton.forceActiveFocus(Qt.TabFocusReason)
    }

    // A post being written, or settings being typed, ask before the window closes;
    // windowCloseConfirmed follows their Discard.
    function allowsWindowClose() {
        return (!editorLoader.item || editorLoader.item.allowsWindowClose())
            && (!settingsLoader.item || settingsLoader.item.allowsWindowClose())
    }

    signal windowCloseConfirmed()

    objectName: "contentView"

    onShowingEditorChanged: {
        if (showingEditor)
            built(editorLoader, "BlogPostEditorView.qml", { editor: postEditor }).open()
        else if (editorLoader.item)
            editorLoader.item.close()
    }

    // Here rather than in the window, so that the sheets' tests, which host the content alone, keep
    // the frames as the app does.
    FocusFrameKeeper {
        window: contentView.Window.window
    }

    FootNotice {
        id: footNotice

        objectName: "footNoticeModel"
        viewModel: contentView.viewModel
    }

    Connections {
        target: exportLoader.item ? exportLoader.item.prompt : null

        function onExported(path) {
            footNotice.showExported(path)
        }
    }

    PostEditor {
        id: postEditor

        objectName: "postEditor"
        viewModel: contentView.viewModel
        onEditRequested: contentView.showingEditor = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Pane {
            id: header

            Layout.fillWidth: true
            padding: contentView.defaultPadding
            background: Rectangle {
                color: header.palette.window
            }

            HoverHandler {
                id: headerHover
            }

            RowLayout {
                id: headerRow

                // The actions show their icons only, their names in their tooltips, when the window
                // is too narrow for their labels.
                readonly property bool compact: {
                    let needed = logo.width + title.implicitWidth + 2 * spacing
                    for (const button of [newPostButton, exportButton, importButton, settingsButton, publishButton])
                        needed += button.labelledWidth + actions.spacing
                    // A running publish shows its progress and Cancel beside Publish.
                    if (progressLoader.visible)
                        needed += progressLoader.implicitWidth + actions.spacing
                    return needed > width
                }
                readonly property int actionDisplay: compact ? AbstractButton.IconOnly : AbstractButton.TextBesideIcon
                // Without their labels the actions still leave the title too little room: the logo
                // gives way to them.
                readonly property bool crowded: logo.side + title.Layout.minimumWidth + actions.implicitWidth
                                                + 3 * spacing > width

                anchors.fill: parent
                spacing: 12

                Image {
                    id: logo

                    // Beside the title, whose text is twice the application's.
                    readonly property int side: IconMetrics.scaled(Qt.application.font, 2)

                    visible: !headerRow.crowded
                    source: "qrc:/Tolvo/rss-logo.svg"
                    sourceSize: Qt.size(2 * side, 2 * side)
                    Layout.preferredWidth: side
                    Layout.preferredHeight: side
                    smooth: true
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTr("RSS logo")
                }

                Label {
                    id: title

                    text: qsTr("Tolvo")
                    font.bold: true
                    font.pointSize: Qt.application.font.pointSize * 2
                    // Elided, down to its first letter, where the actions need the room.
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    Layout.minimumWidth: Math.min(implicitWidth, Math.ceil(shortestTitle.advanceWidth))
                    Accessible.ignored: true

                    TextMetrics {
                        id: shortestTitle

                        font: title.font
                        text: title.text.slice(0, 1) + "…"
                    }

                    // Qt 6.4's labels report themselves as text whatever Accessible.role says; a
                    // plain item keeps the role it is given.
                    Item {
                        anchors.fill: parent
                        Accessible.role: Accessible.Heading
                        Accessible.name: parent.text
                    }
                }

                Item {
                    Layout.fillWidth: true
                }

                RowLayout {
                    id: actions

                    spacing: 8

                    AccentButton {
                        id: newPostButton

                        objectName: "newPostButton"
                        display: headerRow.actionDisplay
                        action: Action {
                            text: qsTr("New Post")
                            icon.source: "qrc:/Tolvo/icons/list-add.svg"
                            shortcut: "Ctrl+N"
                            enabled: !contentView.viewModel.readOnly
                            onTriggered: contentView.openNewPostEditor()
                        }
                        toolTipText: contentView.viewModel.readOnly ? contentView.viewModel.loadError
                                                                    : qsTr("Create a new blog post")
                        disabledHover: headerHover
                    }
                    AccentButton {
                        id: exportButton

                        objectName: "exportButton"
                        display: headerRow.actionDisplay
                        action: Action {
                            text: qsTr("Export RSS")
                            icon.source: "qrc:/Tolvo/icons/document-save.svg"
                            shortcut: "Ctrl+E"
                            onTriggered: contentView.openExportPrompt()
                        }
                        toolTipText: qsTr("Export RSS feed")
                    }
                    AccentButton {
                        id: importButton

                        objectName: "importButton"
                        display: headerRow.actionDisplay
                        action: Action {
                            text: qsTr("Import RSS")
                            icon.source: "qrc:/Tolvo/icons/document-open.svg"
                            shortcut: StandardKey.Open
                            enabled: !contentView.viewModel.readOnly
                            onTriggered: contentView.openImportChooser()
                        }
                        toolTipText: contentView.viewModel.readOnly ? contentView.viewModel.loadError
                                                                    : qsTr("Import existing RSS feeds")
                        disabledHover: headerHover
                    }
                    AccentButton {
                        id: settingsButton

                        objectName: "settingsButton"
                        display: headerRow.actionDisplay
                        action: Action {
                            text: qsTr("Blog Settings")
                            icon.source: "qrc:/Tolvo/icons/preferences-system.svg"
                            // Qt knows no preferences key on Linux; Ctrl+, is GNOME's and most apps'.
                            shortcut: "Ctrl+,"
                            onTriggered: contentView.openSettings()
                        }
                        toolTipText: qsTr("Edit RSS feed settings")
                    }
                    // Built the first time a publish runs.
                    Loader {
                        id: progressLoader

                        function build() {
                            if (contentView.viewModel.publisher.running)
                                contentView.built(progressLoader, "PublishProgress.qml",
                                                  { publisher: contentView.viewModel.publisher })
                        }

                        visible: status === Loader.Ready && contentView.viewModel.publisher.running
                        Component.onCompleted: build()

                        Connections {
                            target: contentView.viewModel.publisher

                            function onRunningChanged() {
                                progressLoader.build()
                            }
                        }
                    }
                    AccentButton {
                        id: publishButton

                        objectName: "publishButton"
                        display: headerRow.actionDisplay
                        action: Action {
                            text: qsTr("Publish")
                            icon.source: "qrc:/Tolvo/icons/document-send.svg"
                            shortcut: "Ctrl+P"
                            enabled: contentView.viewModel.canPublish
                            onTriggered: contentView.viewModel.publishFeed()
                        }
                        toolTipText: contentView.viewModel.canPublish ? qsTr("Publish the feed to its target")
                                                                      : qsTr("Set where to publish in Blog Settings")
                        disabledHover: headerHover
                    }
                }
            }
        }

        PostSearchBar {
            Layout.fillWidth: true
            posts: contentView.viewModel.visiblePosts
            // To the first post found, with its frame, as Tab would bring the keyboard there.
            onResultsWanted: {
                if (postListView.count === 0)
                    return
                postListView.showIndex(0)
                postListView.forceActiveFocus(Qt.TabFocusReason)
            }
        }

        // Built the first time a banner has something to say, then kept.
        Loader {
            id: bannersLoader

            readonly property bool needed: contentView.viewModel.readOnly || contentView.viewModel.savingBeforeClose
                                           || contentView.viewModel.notice.length > 0
                                           || contentView.viewModel.storageError.length > 0
                                           || contentView.viewModel.setAsideFiles.length > 0

            function build() {
                if (needed)
                    contentView.built(bannersLoader, "StatusBanners.qml",
                                      { viewModel: contentView.viewModel, sidePadding: contentView.defaultPadding })
            }

            Layout.fillWidth: true
            onNeededChanged: build()
            Component.onCompleted: build()

            Connections {
                target: bannersLoader.item

                function onKeyboardLeft() {
                    contentView.handKeyboardBack()
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: contentView.palette.mid
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: contentView.palette.base

            ListView {
                id: postListView

                // The cards' status colours, on the window colour every card is drawn on.
                readonly property color cardWarningColor: StatusColors.warning(contentView.palette.window)
                readonly property color cardDateColor: StatusColors.readable(contentView.palette.placeholderText,
                                                                             contentView.palette.window)
                readonly property color cardLinkColor: StatusColors.link(contentView.palette.link,
                                                                         contentView.palette.window)

                // The first or last card at least partly in view, or -1.
                function firstVisibleIndex() {
                    for (let y = contentY + topMargin; y < contentY + height; y += spacing) {
                        const index = indexAt(width / 2, y)
                        if (index >= 0)
                            return index
                    }
                    return -1
                }

                function lastVisibleIndex() {
                    for (let y = contentY + height - 1; y > contentY; y -= spacing) {
                        const index = indexAt(width / 2, y)
                        if (index >= 0)
                            return index
                    }
                    return -1
                }

                function isInView(item) {
                    return item && item.y + item.height > contentY && item.y < contentY + height
                }

                // The contentY that shows the first card, or the last, with the list's margin.
                function topY() {
                    return originY - topMargin
                }

                function bottomY() {
                    return Math.max(topY(), originY + contentHeight + bottomMargin - height)
                }

                // Scrolls a view's height down or up and moves to the last or first card then in view.
                function page(direction) {
                    contentY = Math.min(bottomY(), Math.max(topY(), contentY + direction * height))
                    const index = direction > 0 ? lastVisibleIndex() : firstVisibleIndex()
                    showIndex(index >= 0 ? index : (direction > 0 ? count - 1 : 0))
                }

                function showIndex(index) {
                    currentIndex = index
                    positionViewAtIndex(index, ListView.Contain)
                    // Contain puts a card at the very edge; the first and last keep the margins.
                    if (index === 0)
                        contentY = topY()
                    else if (index === count - 1)
                        contentY = bottomY()
                }

                objectName: "postListView"
                anchors.fill: parent
                model: contentView.viewModel.visiblePosts
                spacing: 12
                topMargin: contentView.defaultPadding
                bottomMargin: contentView.defaultPadding
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                activeFocusOnTab: count > 0
                keyNavigationEnabled: true
                highlightMoveDuration: 0
                Accessible.role: Accessible.List
                Accessible.name: qsTr("Posts")

                ScrollBar.vertical: OverflowScrollBar {
                    objectName: "postScrollBar"
                    Accessible.name: qsTr("Scroll Posts")
                }

                delegate: PostCardView {
                    id: cardDelegate

                    required property int index

                    // Read by a screen reader in the order shown, not the order the cards were made in.
                    function keepReadingOrder() {
                        // A card removed meanwhile has left its list.
                        const list = cardDelegate.ListView.view
                        if (list)
                            ReadingOrder.place(cardDelegate, list.itemAtIndex(index - 1), list.itemAtIndex(index + 1))
                    }

                    x: contentView.defaultPadding
                    width: ListView.view.width - 2 * contentView.defaultPadding
                    viewModel: contentView.viewModel
                    warningColor: postListView.cardWarningColor
                    dateColor: postListView.cardDateColor
                    linkColor: postListView.cardLinkColor
                    showsFocus: ListView.isCurrentItem && ListView.view.activeFocus
                    leaving: index < 0
                    onChosen: {
                        postListView.currentIndex = index
                        postListView.forceActiveFocus(Qt.MouseFocusReason)
                    }
                    // Once the list has settled: a new card gets its parent after it is made, and the
                    // list knows the cards' new places only after their indexes change.
                    onParentChanged: Qt.callLater(keepReadingOrder)
                    onIndexChanged: Qt.callLater(keepReadingOrder)
                }

                // Coming in by Tab starts at what the user sees, not at the top of the list.
                onActiveFocusChanged: {
                    if (activeFocus && !isInView(currentItem) && count > 0)
                        currentIndex = Math.max(0, firstVisibleIndex())
                }

                Keys.onPressed: (event) => {
                    const menuKey = event.key === Qt.Key_Menu
                        || (event.key === Qt.Key_F10 && event.modifiers & Qt.ShiftModifier)
                    event.accepted = true
                    if (count === 0)
                        event.accepted = false
                    else if (menuKey && currentItem)
                        currentItem.openContextMenu(contentView.defaultPadding, contentView.defaultPadding, true)
                    else if (event.key === Qt.Key_Home)
                        showIndex(0)
                    else if (event.key === Qt.Key_End)
                        showIndex(count - 1)
                    else if (event.key === Qt.Key_PageDown)
                        page(1)
                    else if (event.key === Qt.Key_PageUp)
                        page(-1)
                    else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && currentItem)
                        NotificationCenter.post(NotificationCenter.editPostName, currentItem.post)
                    else if (event.key === Qt.Key_Delete && currentItem)
                        contentView.viewModel.deletePostWithId(currentItem.postId)
                    else
                        event.accepted = false
                }

                // A new sort order moves every card at once, and the list would keep the chosen row
                // rather than the post: its keys would then act on another post.
                Connections {
                    property string chosenPostId

                    target: postListView.model

                    function onLayoutAboutToBeChanged() {
                        chosenPostId = postListView.currentItem ? postListView.currentItem.postId : ""
                    }

                    function onLayoutChanged() {
                        const row = chosenPostId.length > 0 ? postListView.model.rowOfPost(chosenPostId) : -1
                        if (row >= 0)
                            postListView.currentIndex = row
                    }
                }

                Connections {
                    target: contentView.viewModel

                    function onPostRevealRequested(postId) {
                        const row = contentView.viewModel.visiblePosts.revealedRowOfPost(postId)
                        if (row >= 0)
                            postListView.showIndex(row)
                    }
                }

                add: Transition {
                    NumberAnimation {
                        property: "y"
                        from: postListView.contentY + postListView.height
                        duration: contentView.animationDuration
                        easing.type: Easing.InOutQuad
                    }
                    NumberAnimation {
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: contentView.animationDuration
                        easing.type: Easing.InOutQuad
                    }
                }
                remove: Transition {
                    NumberAnimation {
                        property: "y"
                        to: postListView.contentY + postListView.height
                        duration: contentView.animationDuration
                        easing.type: Easing.InOutQuad
                    }
                    NumberAnimation {
                        property: "opacity"
                        to: 0
                        duration: contentView.animationDuration
                        easing.type: Easing.InOutQuad
                    }
                }
                displaced: Transition {
                    NumberAnimation {
                        property: "y"
                        duration: contentView.animationDuration
                        easing.type: Easing.InOutQuad
                    }
                    // A card caught half-faded by an interrupted transition ends fully shown.
                    NumberAnimation {
                        property: "opacity"
                        to: 1
                        duration: contentView.animationDuration
                        easing.type: Easing.InOutQuad
                    }
                }
            }

            // One notch of a mouse wheel scrolls the desktop's number of lines, three unless set
            // otherwise; touchpads' pixel scrolling goes on to the list itself.
            MouseArea {
                anchors.fill: postListView
                acceptedButtons: Qt.NoButton
                onWheel: (wheel) => {
                    if (wheel.pixelDelta.y !== 0 || wheel.angleDelta.y === 0) {
                        wheel.accepted = false
                        return
                    }
                    const step = wheel.angleDelta.y / 120 * Qt.styleHints.wheelScrollLines * lineMetrics.height
                    postListView.contentY = Math.min(postListView.bottomY(),
                                                     Math.max(postListView.topY(), postListView.contentY - step))
                }

                FontMetrics {
                    id: lineMetrics

                    font: contentView.font
                }
            }

            Column {
                id: emptyState

                readonly property bool shown: contentView.viewModel.visiblePosts.count === 0

                objectName: "emptyState"
                anchors.centerIn: parent
                spacing: 6
                visible: shown || emptyLabel.opacity > 0

                IconImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "qrc:/Tolvo/icons/text-x-generic.svg"
                    sourceSize: Qt.size(IconMetrics.scaled(Qt.application.font, 4),
                                        IconMetrics.scaled(Qt.application.font, 4))
                    color: StatusColors.readable(contentView.palette.placeholderText, contentView.palette.base)
                    scale: emptyState.shown ? 1 : 0
                    opacity: emptyState.shown ? 1 : 0
                    Accessible.ignored: true

                    Behavior on scale {
                        NumberAnimation {
                            duration: contentView.animationDuration
                            easing.type: Easing.InOutQuad
                        }
                    }
                    Behavior on opacity {
                        NumberAnimation {
                            duration: contentView.animationDuration
                            easing.type: Easing.InOutQuad
                        }
                    }
                }

                Item {
                    width: 1
                    height: contentView.defaultPadding
                }

                Label {
                    id: emptyLabel

                    anchors.horizontalCenter: parent.horizontalCenter
                    text: contentView.viewModel.visiblePosts.emptyMessage
                    font.pointSize: Qt.application.font.pointSize * 1.15
                    color: StatusColors.readable(contentView.palette.placeholderText, contentView.palette.base)
                    opacity: emptyState.shown ? 1 : 0

                    Behavior on opacity {
                        NumberAnimation {
                            duration: contentView.animationDuration
                            easing.type: Easing.InOutQuad
                        }
                    }
                }
            }
        }

        // Built the first time there is something to say.
        Loader {
            id: footLoader

            function build() {
                if (footNotice.showing)
                    contentView.built(footLoader, "FootNoticeBar.qml", { notice: footNotice })
            }

            Layout.fillWidth: true
            visible: status === Loader.Ready && footNotice.showing

            Connections {
                target: footNotice

                function onChanged() {
                    footLoader.build()
                    if (!footNotice.showing && footLoader.item !== null && footLoader.item.activeFocus)
                        contentView.handKeyboardBack()
                }
            }
        }
    }

    // An RSS file dropped on the window is imported as one chosen in the file chooser would be.
    // One local file at a time, and not while a sheet is open: its review would open over that.
    DropArea {
        id: feedDrop

        objectName: "feedDropArea"
        anchors.fill: parent
        enabled: !contentView.sheetShown && !contentView.viewModel.readOnly
        onEntered: (drag) => {
            drag.accepted = drag.hasUrls && drag.urls.length === 1 && drag.urls[0].toString().startsWith("file:")
        }
        onDropped: (drop) => {
            drop.accept(Qt.CopyAction)
            // Straight to the review, as a file chosen in the chooser goes.
            contentView.importChooser().importer.importFrom(drop.urls[0])
        }

        Rectangle {
            anchors.fill: parent
            visible: feedDrop.containsDrag
            // The window shows through faintly, the invitation stands out.
            color: {
                const window = contentView.palette.window
                return Qt.rgba(window.r, window.g, window.b, 0.85)
            }
            border.width: 3
            border.color: contentView.palette.highlight

            Label {
                anchors.centerIn: parent
                padding: 12
                text: qsTr("Drop to import the feed")
                font.bold: true
                color: contentView.palette.highlightedText
                background: Rectangle {
                    color: contentView.palette.highlight
                    radius: 6
                }
            }
        }
    }

    Loader {
        id: editorLoader
    }

    Connections {
        target: editorLoader.item

        function onClosed() {
            contentView.showingEditor = false
            postEditor.clear()
        }

        function onWindowCloseConfirmed() {
            contentView.windowCloseConfirmed()
        }
    }

    Loader {
        id: settingsLoader
    }

    Connections {
        target: settingsLoader.item

        function onWindowCloseConfirmed() {
            contentView.windowCloseConfirmed()
        }
    }

    Loader {
        id: unsavedCloseLoader
    }

    Connections {
        target: contentView.viewModel

        function onCloseUnsavedAsked() {
            contentView.built(unsavedCloseLoader, "UnsavedClosePrompt.qml", { viewModel: contentView.viewModel })
                .open()
        }
    }

    Connections {
        target: unsavedCloseLoader.item

        function onWindowCloseConfirmed() {
            contentView.windowCloseConfirmed()
        }
    }

    Loader {
        id: exportLoader
    }

    // Publishing reports back whenever it ends, also after a change published by itself; its
    // outcome and its questions are built the first time there is one.
    Connections {
        target: contentView.viewModel.publisher

        function onReported() {
            contentView.built(publishLoader, "PublishStatus.qml", { publisher: target }).showOutcome()
        }
        function onHostKeyQuestion(host, keyType, fingerprint) {
            contentView.built(publishLoader, "PublishStatus.qml", { publisher: target })
                .askHostKey(host, keyType, fingerprint)
        }
        function onPasswordQuestion(user, host) {
            contentView.built(publishLoader, "PublishStatus.qml", { publisher: target }).askPassword(user, host)
        }
        function onPassphraseQuestion(keyFile) {
            contentView.built(publishLoader, "PublishStatus.qml", { publisher: target }).askPassphrase(keyFile)
        }
    }

    Loader {
        id: publishLoader

        anchors.fill: parent
    }

    Loader {
        id: importLoader

        anchors.fill: parent
    }
}
