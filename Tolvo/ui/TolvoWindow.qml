import QtQuick
import QtQuick.Controls
import Tolvo

ApplicationWindow {
    id: window

    width: 960
    height: 720
    minimumWidth: 640
    minimumHeight: 420
    visible: true
    title: qsTr("Tolvo")

    ContentView {
        anchors.fill: parent
    }
}
