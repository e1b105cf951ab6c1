import QtCore
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Tolvo

// The "Import RSS" action: a free-standing file dialog for an RSS file, and the import's outcome
// shown briefly at the foot of the window.
Item {
    id: chooser

    required property BlogViewModel viewModel
    readonly property FeedImporter importer: feedImporter
    readonly property FileDialog fileDialog: fileDialog
    readonly property Popup outcome: outcome

    function open() {
        fileDialog.open()
    }

    FeedImporter {
        id: feedImporter
        viewModel: chooser.viewModel
        onReported: outcome.open()
    }

    FileDialog {
        id: fileDialog
        title: qsTr("Import RSS Feed")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("RSS feeds (*.rss *.xml)")]
        modality: Qt.NonModal
        // Starts at home rather than wherever the app was launched from; later openings keep
        // the folder last browsed.
        currentFolder: StandardPaths.standardLocations(StandardPaths.HomeLocation)[0]
        onAccepted: feedImporter.importFrom(selectedFile)
    }

    Popup {
        id: outcome
        objectName: "importOutcome"

        parent: Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: parent.height - height - 24
        width: Math.min(implicitWidth, parent.width - 48)
        padding: 12
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onOpened: dismissal.restart()

        Timer {
            id: dismissal
            interval: feedImporter.failed ? 8000 : 4000
            onTriggered: outcome.close()
        }

        contentItem: ColumnLayout {
            spacing: 4
            Accessible.role: Accessible.AlertMessage
            Accessible.name: feedImporter.message

            ErrorLabel {
                objectName: "importMessage"
                Layout.fillWidth: true
                text: feedImporter.message
                font.bold: true
                color: feedImporter.failed ? errorColor : outcome.palette.windowText
            }
            Label {
                objectName: "importDetail"
                Layout.fillWidth: true
                visible: text.length > 0
                text: feedImporter.detail
                wrapMode: Text.Wrap
            }
        }

        background: Rectangle {
            color: outcome.palette.window
            border.color: outcome.palette.mid
            radius: 6
        }
    }
}
