import QtQuick
import QtQuick.Controls
import Tolvo

// A post card's context menu; the card says what its items do.
Menu {
    // False while the blog is read-only.
    property bool deleteAllowed: true

    signal editChosen
    signal deleteChosen

    MenuItem {
        text: qsTr("Edit Post")
        onTriggered: editChosen()
    }
    MenuItem {
        text: qsTr("Delete Post")
        enabled: deleteAllowed
        onTriggered: deleteChosen()
    }
}
