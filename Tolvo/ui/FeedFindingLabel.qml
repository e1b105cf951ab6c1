import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// What the feed check found in the field above, in the warning colour; takes no room when empty.
Label {
    Layout.fillWidth: true
    visible: text.length > 0
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    font.pointSize: Qt.application.font.pointSize * 0.9
    color: StatusColors.warning(palette.window)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
