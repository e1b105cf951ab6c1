import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// Beside Publish while a publish runs: that it runs, and a way to stop it. Built the first time
// one runs.
RowLayout {
    id: progress

    required property FeedPublisher publisher

    visible: publisher.running
    spacing: 8

    BusyIndicator {
        objectName: "publishBusyIndicator"
        running: progress.visible
        Layout.preferredWidth: 28
        Layout.preferredHeight: 28
        Accessible.name: qsTr("Publishing…")
    }
    Button {
        objectName: "publishCancelButton"
        text: qsTr("Cancel")
        Accessible.name: text
        onClicked: progress.publisher.cancel()
    }
}
