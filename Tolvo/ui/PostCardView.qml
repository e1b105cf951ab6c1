import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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
    // Set while the card is the list's keyboard focus.
    property bool showsFocus: false

    padding: 12
    implicitHeight: panel.implicitHeight

    // Most cards never show their menu: it is built on first use, by file so that the menu's
    // controls load only then.
    function openContextMenu(x, y) {
        if (!menuLoader.item) {
            menuLoader.source = "PostCardMenu.qml"
            menuLoader.item.editChosen.connect(() => PostCardActions.requestEdit(card.post))
            // After the menu has closed: the deletion destroys this card.
            menuLoader.item.deleteChosen.connect(
                () => Qt.callLater(PostCardActions.deletePost, card.viewModel, card.postId))
            menuLoader.item.deleteAllowed = Qt.binding(() => !card.viewModel.readOnly)
        }
        menuLoader.item.popup(card, x, y)
    }

    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.description: excerpt

    Rectangle {
        id: panel

        width: card.width
        implicitHeight: column.implicitHeight + 2 * card.padding
        radius: 12
        color: card.palette.window
        // An outline instead of a shadow: every card draws one, and a plain border costs nothing.
        border.width: card.showsFocus ? 2 : 1
        border.color: card.showsFocus ? card.palette.highlight : card.palette.mid

        ColumnLayout {
            id: column

            anchors.fill: parent
            anchors.margins: card.padding
            spacing: 6

            Label {
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.bold: true
                font.pointSize: Qt.application.font.pointSize * 1.35
                Accessible.ignored: true
            }

            Label {
                Layout.fillWidth: true
                text: card.excerpt
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                // An empty text would still leave a blank line in the card.
                visible: text.length > 0
                Accessible.ignored: true
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Label {
                    id: dateLabel

                    Layout.alignment: Qt.AlignVCenter
                    text: DateTimeText.formatDate(card.date)
                    color: card.palette.placeholderText
                    Accessible.name: text
                }

                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 8
                }

                Label {
                    Layout.alignment: Qt.AlignVCenter
                    Layout.maximumWidth: column.width - dateLabel.implicitWidth - 16
                    text: card.permalink
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignRight
                    font.pointSize: Qt.application.font.pointSize * 0.85
                    color: card.palette.link
                    visible: text.length > 0
                    Accessible.name: text
                }
            }
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint) => card.openContextMenu(eventPoint.position.x, eventPoint.position.y)
    }

    TapHandler {
        acceptedDevices: PointerDevice.TouchScreen
        onLongPressed: card.openContextMenu(point.position.x, point.position.y)
    }

    Loader {
        id: menuLoader
    }
}
