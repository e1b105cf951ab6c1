import QtQuick
import QtQuick.Controls

// A post card's context menu; the card says what its items do.
Menu {
    // False while the blog is read-only.
    property bool deleteAllowed: true

    signal editChosen
    signal deleteChosen

    MenuItem {
        text: qsTr("Edit Post")
        // Qt 6.4's menu items ignore a screen reader's press; do what a click does.
        Accessible.onPressAction: clicked()
        onTriggered: editChosen()
    }
    MenuItem {
        text: qsTr("Delete Post")
        enabled: deleteAllowed
        Accessible.onPressAction: if (enabled) clicked()
        onTriggered: deleteChosen()
    }
}
