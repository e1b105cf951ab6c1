import QtQuick
import QtQuick.Controls
import Tolvo

ApplicationWindow {
    id: window

    // The sheets shrink to fit a window smaller than them.
    width: memory.openingSize.width
    height: memory.openingSize.height
    visibility: memory.opensMaximized ? Window.Maximized : Window.AutomaticVisibility
    minimumWidth: 720
    minimumHeight: 480
    visible: true
    title: qsTr("Tolvo")

    onClosing: (close) => { close.accepted = content.allowsWindowClose() && content.viewModel.mayClose() }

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
            // As wide as its widest item, names and keys: Qt 6.4's menus keep the width of their
            // background whatever their items need.
            width: {
                let widest = implicitWidth
                for (let i = 0; i < count; ++i)
                    widest = Math.max(widest, itemAt(i).implicitWidth + leftPadding + rightPadding)
                return widest
            }

            Action {
                id: undoAction

                readonly property string shortcutText: undoShortcut.nativeText

                text: content.viewModel.undoText.length > 0 ? qsTr("&Undo %1").arg(content.viewModel.undoText)
                                                            : qsTr("&Undo")
                enabled: content.viewModel.canUndo
                onTriggered: content.viewModel.undo()
            }
            Action {
                id: redoAction

                readonly property string shortcutText: redoShortcut.nativeText

                text: content.viewModel.redoText.length > 0 ? qsTr("&Redo %1").arg(content.viewModel.redoText)
                                                            : qsTr("&Redo")
                enabled: content.viewModel.canRedo
                onTriggered: content.viewModel.redo()
            }
        }
    }

    // Quit, as on GNOME and KDE; like the title bar's close button, saves being written end first.
    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: window.close()
    }

    ButtonKeys {
        window: window
    }

    WindowMemory {
        id: memory

        window: window
    }

    ContentView {
        id: content

        anchors.fill: parent
        onWindowCloseConfirmed: window.close()

        // The content's keys rather than the menu's: Qt holds back an item's shortcuts while a sheet
        // is open over it, but not always a closed menu's, which then undid behind the sheet.
        Shortcut {
            id: undoShortcut

            sequence: "Ctrl+Z"
            enabled: undoAction.enabled
            onActivated: undoAction.trigger()
        }
        Shortcut {
            id: redoShortcut

            sequence: "Ctrl+Shift+Z"
            enabled: redoAction.enabled
            onActivated: redoAction.trigger()
        }
        Shortcut {
            sequence: "Ctrl+Y"
            enabled: redoAction.enabled
            onActivated: redoAction.trigger()
        }
    }
}
