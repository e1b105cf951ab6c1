import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// A sheet's heading: the second-level title style, bold.
Label {
    Layout.alignment: Qt.AlignHCenter
    font.bold: true
    font.pointSize: Qt.application.font.pointSize * 1.3
    Accessible.role: Accessible.Heading
}
