import QtQuick
import QtQuick.Controls
import Tolvo

ApplicationWindow {
    id: window

    width: 1000
    height: 760
    // The post editor is a 700 × 600 sheet inside the window; the window never gets smaller.
    minimumWidth: 720
    minimumHeight: 640
    visible: true
    title: qsTr("Tolvo")

    ContentView {
        anchors.fill: parent
    }
}
