import QtQuick
import QtQuick.Controls

// A post card's context menu; the card says what its items do.
Menu {
    signal editChosen
    signal deleteChosen

    MenuItem {
        text: qsTr("Edit Post")
        onTriggered: editChosen()
    }
    MenuItem {
        text: qsTr("Delete Post")
        onTriggered: deleteChosen()
    }
}
