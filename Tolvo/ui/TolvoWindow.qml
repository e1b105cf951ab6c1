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

    onClosing: (close) => { close.accepted = content.viewModel.mayClose() }

    Connections {
        target: content.viewModel

        function onReadyToClose() {
            window.close()
        }
    }

    menuBar: MenuBar {
        // Tolvo's own items, which a screen reader can press.
        delegate: MenuBarItem {}

        Menu {
            title: qsTr("&Edit")
            delegate: MenuItem {}

            Action {
                id: undoAction

                text: content.viewModel.undoText.length > 0 ? qsTr("&Undo %1").arg(content.viewModel.undoText)
                                                            : qsTr("&Undo")
                shortcut: "Ctrl+Z"
                enabled: content.viewModel.canUndo
                onTriggered: content.viewModel.undo()
            }
            Action {
                id: redoAction

                text: content.viewModel.redoText.length > 0 ? qsTr("&Redo %1").arg(content.viewModel.redoText)
                                                            : qsTr("&Redo")
                shortcut: "Ctrl+Shift+Z"
                enabled: content.viewModel.canRedo
                onTriggered: content.viewModel.redo()
            }
        }
    }

    Shortcut {
        sequence: "Ctrl+Y"
        enabled: redoAction.enabled
        onActivated: redoAction.trigger()
    }

    ButtonKeys {
        window: window
    }

    ContentView {
        id: content

        anchors.fill: parent
    }
}
