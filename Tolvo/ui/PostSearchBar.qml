import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// The header's second row: the search field and the sort control over the shown posts.
Pane {
    id: bar

    required property PostFilterModel posts
    readonly property alias searchField: searchField

    // Down or Return in the field: the user goes on to what the search found.
    signal resultsWanted()

    padding: 12
    topPadding: 0
    background: Rectangle {
        color: bar.palette.window
    }

    Shortcut {
        sequence: StandardKey.Find
        onActivated: {
            searchField.forceActiveFocus(Qt.ShortcutFocusReason)
            searchField.selectAll()
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 8

        TextField {
            id: searchField

            objectName: "searchField"
            Layout.fillWidth: true
            placeholderText: qsTr("Search posts")
            selectByMouse: true
            text: bar.posts.searchText
            Accessible.name: qsTr("Search posts")
            onTextEdited: bar.posts.searchText = text
            // Folds the posts' texts while the user starts to type, not on the first key.
            onActiveFocusChanged: if (activeFocus) bar.posts.prepareSearch()
            Keys.onEscapePressed: (event) => {
                event.accepted = text.length > 0
                bar.posts.searchText = ""
            }
            Keys.onDownPressed: bar.resultsWanted()
            Keys.onReturnPressed: bar.resultsWanted()
            Keys.onEnterPressed: bar.resultsWanted()
            // The text stops short of the clear button.
            rightPadding: clearButton.visible ? clearButton.width + 4 : padding

            ToolButton {
                id: clearButton

                objectName: "searchClearButton"
                anchors.right: parent.right
                // Inside the field's frame, whose focus ring its own hover frame would cover.
                anchors.rightMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height - 4
                width: height
                padding: 0
                visible: searchField.length > 0
                text: "×"
                // A click leaves the keyboard in the field, for the next search.
                focusPolicy: Qt.NoFocus
                Accessible.name: qsTr("Clear Search")
                onClicked: {
                    bar.posts.searchText = ""
                    searchField.forceActiveFocus()
                }
            }
        }

        ComboBox {
            id: sortBox

            objectName: "sortOrderBox"
            model: bar.posts.sortOrderNames
            currentIndex: bar.posts.sortOrder
            implicitContentWidthPolicy: ComboBox.WidestText
            // The open list shows the chosen entry in bold, in rows as wide as the box and padded
            // by the style's 6 on each side: the box is wide enough for the longest entry so.
            Layout.preferredWidth: Math.max(implicitWidth, 2 * (6 + popup.padding)
                                            + Math.max(...model.map((entry) => chosenEntry.advanceWidth(entry))))
            // Fusion's box keeps its frame's height whatever the font; a larger text needs more.
            implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                     contentItem.contentHeight + contentItem.topPadding + contentItem.bottomPadding
                                     + topPadding + bottomPadding)
            Accessible.name: qsTr("Sort posts")
            onActivated: (index) => bar.posts.sortOrder = index

            // The style's entry as Tolvo's MenuItem, which a screen reader can press.
            delegate: MenuItem {
                required property int index
                required property string modelData

                width: ListView.view.width
                text: modelData
                font.weight: sortBox.currentIndex === index ? Font.DemiBold : Font.Normal
                highlighted: sortBox.highlightedIndex === index
                hoverEnabled: sortBox.hoverEnabled
            }

            // Qt 6.4 names neither the open list nor its scroll bar.
            Binding {
                target: sortBox.popup.contentItem.parent.Accessible
                property: "name"
                value: qsTr("Sort Orders")
            }
            Binding {
                target: sortBox.popup.contentItem.ScrollBar.vertical.Accessible
                property: "name"
                value: qsTr("Scroll Sort Orders")
            }

            FontMetrics {
                id: chosenEntry

                font.family: sortBox.font.family
                font.pointSize: sortBox.font.pointSize
                font.weight: Font.DemiBold
            }
        }
    }
}
