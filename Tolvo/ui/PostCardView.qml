import QtQuick
import QtQuick.Controls
import Tolvo

// One post on a rounded, outlined panel, with its context menu. A Control, so that it takes the
// style's palette (light or dark) like every control inside it.
Control {
    id: card

    required property BlogViewModel viewModel
    required property string postId
    required property string title
    // At most the first 600 characters of the description.
    required property string excerpt
    required property string permalink
    required property date date
    required property blogPost post
    // The feed check's problems with this post, one a line; empty when it has none.
    required property string problem
    // What the card is called: an imported item may have no title, and a title may be all spaces.
    readonly property bool untitled: title.trim().length === 0
    readonly property string shownTitle: untitled ? qsTr("(no title)") : title
    // Set while the card is the list's keyboard focus.
    property bool showsFocus: false
    // Outlined in the highlight colour: the list's focus, or its menu is open (the menu then has
    // the keyboard, and the outline says which post it is for).
    readonly property bool framed: showsFocus || (menuLoader.item !== null && menuLoader.item.visible)
    // While a deleted post's card fades out, it takes no clicks: there is no post to choose or
    // edit, and Qt let such a card take them even from under a sheet.
    property bool leaving: false
    // The same for every card, so worked out once by the list rather than by each card made.
    required property color warningColor
    required property color dateColor
    required property color linkColor

    // A click on the card: the list makes it the one its keys act on.
    signal chosen()

    padding: 12
    implicitHeight: panel.implicitHeight

    // Most cards never show their menu: it is built on first use, by file so that the menu's
    // controls load only then.
    // From the keyboard the first item is highlighted at once, so Return or the arrows act on it.
    function openContextMenu(x, y, fromKeyboard) {
        if (!menuLoader.item) {
            menuLoader.source = "PostCardMenu.qml"
            menuLoader.item.editChosen.connect(
                () => NotificationCenter.post(NotificationCenter.editPostName, card.post))
            // After the menu has closed: the deletion destroys this card.
            menuLoader.item.deleteChosen.connect(
                () => Qt.callLater(card.viewModel.deletePostWithId, card.postId))
            menuLoader.item.deleteAllowed = Qt.binding(() => !card.viewModel.readOnly)
        }
        menuLoader.item.popup(card, x, y)
        if (fromKeyboard)
            menuLoader.item.currentIndex = 0
    }

    // Read through the item below, which keeps the role it is given.
    Accessible.ignored: true

    Rectangle {
        id: panel

        width: card.width
        implicitHeight: column.implicitHeight + 2 * card.padding
        radius: 12
        color: card.palette.window
        // An outline instead of a shadow: every card draws one, and a plain border costs nothing.
        border.width: card.framed ? 2 : 1
        border.color: card.framed ? card.palette.highlight : card.palette.mid

        // Plain texts and positioners: a card is built for every row scrolled into view, and these
        // cost a fraction of styled labels in layouts.
        Column {
            id: column

            x: card.padding
            y: card.padding
            width: panel.width - 2 * card.padding
            spacing: 6

            Item {
                width: parent.width
                height: titleText.height

                Text {
                    id: titleText

                    width: parent.width - (warningMark.visible ? warningMark.width + 8 : 0)
                    text: card.shownTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.bold: true
                    font.pointSize: Qt.application.font.pointSize * 1.35
                    color: card.untitled ? card.dateColor : card.palette.windowText
                    Accessible.ignored: true
                }

                // Shown when the feed check found a problem with the post; it says which.
                Text {
                    id: warningMark

                    objectName: "feedWarningMark"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    visible: card.problem.length > 0
                    text: "⚠"
                    font.pointSize: Qt.application.font.pointSize * 1.35
                    color: card.warningColor
                    Accessible.role: Accessible.Indicator
                    Accessible.name: qsTr("Feed problem")
                    Accessible.description: card.problem
                    ToolTip.text: card.problem
                    ToolTip.visible: markHover.hovered
                    ToolTip.delay: Qt.styleHints.mousePressAndHoldInterval

                    HoverHandler {
                        id: markHover
                    }
                }
            }

            Text {
                width: parent.width
                text: card.excerpt
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: card.palette.windowText
                // An empty text would still leave a blank line in the card.
                visible: text.length > 0
                Accessible.ignored: true
            }

            Item {
                width: parent.width
                height: Math.max(dateLabel.height, linkLabel.visible ? linkLabel.height : 0)

                Text {
                    id: dateLabel

                    anchors.verticalCenter: parent.verticalCenter
                    text: DateTimeText.formatDate(card.date)
                    color: card.dateColor
                    Accessible.ignored: true
                }

                Text {
                    id: linkLabel

                    // All the room beside the date, the text to its right: a width taken from the
                    // text's own would change as a permalink without break points wraps.
                    anchors.left: dateLabel.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.permalink
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignRight
                    font.pointSize: Qt.application.font.pointSize * 0.85
                    color: card.linkColor
                    visible: text.length > 0
                    Accessible.ignored: true
                }
            }
        }
    }

    // The card as a list item, for screen readers and pointers. Qt 6.4's controls report their own
    // type's role whatever Accessible.role says; a plain item keeps the one it is given.
    Item {
        anchors.fill: parent
        Accessible.role: Accessible.ListItem
        Accessible.name: card.shownTitle
        // The keyboard's card: the card itself is hidden from screen readers, this item is what
        // they are told has the focus.
        Accessible.focusable: true
        Accessible.focused: card.showsFocus
        Accessible.selectable: true
        Accessible.selected: card.showsFocus
        // The feed check's finding too: the mark that shows it is not where the keyboard goes.
        Accessible.description: [card.excerpt, dateLabel.text, card.permalink,
                                 card.problem.length > 0 ? qsTr("Feed problem: %1").arg(card.problem) : ""]
                                .filter(text => text.length > 0).join("\n")
        // A press opens the menu a right click opens.
        Accessible.onPressAction: card.openContextMenu(card.padding, card.padding)

        // The card a right click opens the menu of is the one chosen, as a left click chooses it.
        TapHandler {
            enabled: !card.leaving
            acceptedButtons: Qt.RightButton
            onTapped: (eventPoint) => {
                card.chosen()
                card.openContextMenu(eventPoint.position.x, eventPoint.position.y)
            }
        }

        // As in a desktop's other lists: a click chooses the card, a double click opens the post.
        TapHandler {
            enabled: !card.leaving
            acceptedButtons: Qt.LeftButton
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad | PointerDevice.Stylus
            onTapped: card.chosen()
            onDoubleTapped: NotificationCenter.post(NotificationCenter.editPostName, card.post)
        }

        TapHandler {
            enabled: !card.leaving
            acceptedDevices: PointerDevice.TouchScreen
            onLongPressed: card.openContextMenu(point.position.x, point.position.y)
        }
    }

    Loader {
        id: menuLoader
    }
}
