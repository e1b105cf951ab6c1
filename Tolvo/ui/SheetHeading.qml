import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// A sheet's heading: the second-level title style, bold.
Label {
    Layout.alignment: Qt.AlignHCenter
    font.bold: true
    font.pointSize: Qt.application.font.pointSize * 1.3
    Accessible.ignored: true

    // Qt 6.4's labels report themselves as text whatever Accessible.role says; a plain item keeps
    // the role it is given.
    Item {
        anchors.fill: parent
        Accessible.role: Accessible.Heading
        Accessible.name: parent.text
    }
}
