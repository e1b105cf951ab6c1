import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// The foot of the window: what just happened, and the one thing to do about it.
Pane {
    id: bar

    required property FootNotice notice

    objectName: "footNotice"
    visible: notice.showing
    padding: 8
    leftPadding: 12
    rightPadding: 12
    background: Rectangle {
        color: bar.palette.window
        Rectangle {
            width: parent.width
            height: 1
            color: bar.palette.mid
        }
    }
    Accessible.ignored: true

    RowLayout {
        anchors.fill: parent
        spacing: 8

        Label {
            objectName: "footNoticeText"
            Layout.fillWidth: true
            text: bar.notice.message
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            Accessible.ignored: true

            Announcement {}
        }
        Button {
            objectName: "footNoticeAction"
            text: bar.notice.actionText
            visible: text.length > 0
            onClicked: bar.notice.act()
        }
        ToolButton {
            objectName: "footNoticeDismiss"
            text: "×"
            Accessible.name: qsTr("Dismiss")
            onClicked: bar.notice.dismiss()
        }
    }
}
